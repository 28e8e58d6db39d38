#include "AlertPresenter.h"
#include "DisplayMode.h"
#include "EventWait.h"
#include "GuiScreenProvider.h"
#include "Library.h"
#include "LibraryPageModel.h"
#include "LibraryTest.h"
#include "QuickItemSearch.h"
#include "Vistrel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

// The toolkit's modal alerts, drawn in the page's window as the application draws them.
class PresentedAlerts : public UserAlerts {
public:
    QCoro::Task<int> showAlert(Style style, const QString& message, const QString& informativeText,
                               const QStringList& buttons) override
    {
        Alert alert;
        alert.style = style == Style::warning ? Alert::Style::warning : Alert::Style::informational;
        alert.messageText = message;
        alert.informativeText = informativeText;
        alert.buttons = buttons;
        QCoro::Task<int> shown = AlertPresenter::shared()->run(alert);
        co_return co_await shown;
    }
    QCoro::Task<> showError(const QString& description) override
    {
        QCoro::Task<> shown = AlertPresenter::shared()->present(description);
        co_await shown;
    }
    void openExternal(const QUrl&) override {}
};

// The Library page in a 1600 × 1000 window at the screen's origin, driven by real X input: clicks read
// the keyboard state from the X server, as a user's do.
class LibraryViewScreenTest : public LibraryTest {
protected:
    LibraryViewScreenTest()
    {
        services_.alerts = &presented_;
        QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
        view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_.setResizeMode(QQuickView::SizeRootObjectToView);
        view_.setColor(Qt::white);
        view_.setPosition(0, 0);
        view_.resize(1600, 1000);
        view_.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick%0AItem {}")));
        view_.show();
        view_.requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }

    ~LibraryViewScreenTest() override
    {
        xdo({QStringLiteral("keyup"), QStringLiteral("shift"), QStringLiteral("ctrl")});
        host_.reset();
    }

    // A stored vistrel with a thumbnail of its own colour.
    void addCard(const QString& id, const QString& title, int minutesAgo, const QColor& color)
    {
        addLocal(id, title, minutesAgo);
        QDir().mkpath(library_->thumbnailsUrl());
        thumbnail(color).save(QDir(library_->thumbnailsUrl()).filePath(id + QStringLiteral(".jpg")));
    }

    static QImage thumbnail(const QColor& color)
    {
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(color);
        QPainter painter(&image);
        painter.fillRect(QRect(0, 150, 320, 50), color.darker(140));
        return image;
    }

    // A favourite known only from the cloud, with its thumbnail in the catalog's cache and, when named,
    // the record of its large preview.
    void addRemoteCard(const QString& id, const QString& title, const QColor& color, const QString& preview = {})
    {
        VistrelRecord record(id);
        if (!preview.isEmpty()) {
            record.setLargePreview(CloudReference{CloudRecordID{preview}});
        }
        record.setTitle(title);
        record.setWidth(3840);
        record.setHeight(2160);
        record.setType(QStringLiteral("video"));
        record.setTags({QStringLiteral("ocean"), QStringLiteral("calm")});
        record.setThumbnail(CloudReference{CloudRecordID{id + QStringLiteral("-thumbnail")}});
        save({record.record()});
        QDir().mkpath(manager().cacheUrl());
        thumbnail(color).save(QDir(manager().cacheUrl()).filePath(id + QStringLiteral("-thumbnail.png")));
    }

    // The page over the services, as the application opens it, with an alert host and a text field.
    void open()
    {
        LibraryServices::install(services_);
        const int before = publishedLists();
        QQmlComponent component(view_.engine());
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Norvane.Core\nimport Vistrel.Views\n"
                          "Item { anchors.fill: parent\n"
                          "  LibraryView { objectName: 'page'; anchors.fill: parent }\n"
                          "  TextField { objectName: 'field'; x: 1330; y: 960; width: 260 }\n"
                          "  AlertHost { anchors.fill: parent } }",
                          QUrl());
        host_.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(host_) << component.errorString().toStdString();
        host_->setParentItem(view_.rootObject());
        model_ = host_->findChild<QQuickItem*>(QStringLiteral("page"))
                     ->property("pageModel")
                     .value<LibraryPageModel*>();
        ASSERT_TRUE(model_);
        waitUntil([&] {
            return publishedLists() > before && !model_->viewModel()->isLoading() &&
                   model_->gridModel()->rowCount() == model_->viewModel()->items().size();
        });
    }

    void close() { host_.reset(); }

    QQuickItem* item(const QString& name) const { return host_ ? findItem(host_.get(), name) : nullptr; }
    QQuickItem* card(const QString& id) const { return item(QStringLiteral("libraryCard:") + id); }

    QRectF rect(QQuickItem* found) const
    {
        return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())) : QRectF();
    }

    static void xdo(const QStringList& arguments)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(xdotool.waitForFinished(10000));
        ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    }

    // A real click at the centre of an item. With `held` keys, they stay down on the X server until
    // `handled` holds: the page reads them when it handles the click, as it does for a user's.
    void click(QQuickItem* target, int button = 1, const QStringList& held = {},
               const std::function<bool()>& handled = {})
    {
        ASSERT_TRUE(target);
        // A menu may still move once open (it grows as its entries arrive): click where the target stays.
        QRectF last = rect(target);
        QElapsedTimer still;
        still.start();
        processEventsUntil(
            [&] {
                const QRectF now = rect(target);
                if (now != last) {
                    last = now;
                    still.restart();
                }
                return still.elapsed() >= 200;
            },
            5000);
        const QPoint point = view_.mapToGlobal(rect(target).center().toPoint());
        for (const QString& key : held) {
            xdo({QStringLiteral("keydown"), key});
        }
        xdo({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QString::number(button)});
        if (handled) {
            waitUntil(handled);
        }
        for (const QString& key : held) {
            xdo({QStringLiteral("keyup"), key});
        }
    }

    void key(const QString& name) { xdo({QStringLiteral("key"), name}); }

    QStringList selected() const
    {
        QStringList ids = model_->selectionState()->selectedIds().values();
        ids.sort();
        return ids;
    }

    // The first menu entry of a menu that has finished opening (or other control of the class) on screen
    // with this text.
    QQuickItem* menuEntry(const QString& text, const char* className = "QQuickMenuItem") const
    {
        const auto settled = [](QQuickItem* entry) {
            const QObject* menu = entry->property("menu").value<QObject*>();
            return !menu || menu->property("opened").toBool();
        };
        const std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* from) -> QQuickItem* {
            if (from->isVisible() && from->inherits(className) && from->property("text").toString() == text &&
                settled(from)) {
                return from;
            }
            for (QQuickItem* child : from->childItems()) {
                if (QQuickItem* found = find(child)) {
                    return found;
                }
            }
            return nullptr;
        };
        return find(view_.contentItem());
    }

    // Whether a menu is on screen, opening, open or closing.
    // A right-click that opens the card's menu. A press that reaches a menu still closing only closes
    // it, as it would for a user, who then clicks again: up to three clicks.
    void openMenu(QQuickItem* target, const QString& entry)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            click(target, 3);
            if (processEventsUntil([&] { return menuEntry(entry) != nullptr; }, 10000)) {
                return;
            }
        }
        FAIL() << "no menu holding " << entry.toStdString();
    }

    bool menuShown() const
    {
        const std::function<bool(QQuickItem*)> shown = [&](QQuickItem* from) {
            if (from->isVisible() && from->inherits("QQuickMenuItem")) {
                return true;
            }
            const QList<QQuickItem*> children = from->childItems();
            return std::any_of(children.begin(), children.end(), shown);
        };
        return shown(view_.contentItem());
    }

    // Quick Look's panel window over the page, while it shows.
    QQuickWindow* panelWindow() const
    {
        const QList<QQuickWindow*> children = view_.findChildren<QQuickWindow*>(Qt::FindDirectChildrenOnly);
        const auto shown = std::find_if(children.begin(), children.end(), [](QQuickWindow* child) { return child->isVisible(); });
        return shown == children.end() ? nullptr : *shown;
    }

    // The window once its animations settled, with the panel window drawn in, saved with the rectangles of
    // its key regions.
    QImage screenshot(const QString& name, const QStringList& regions)
    {
        QTest::qWait(600);
        QImage image = view_.grabWindow();
        if (QQuickWindow* child = panelWindow()) {
            QPainter painter(&image);
            painter.drawImage(child->position(), child->grabWindow());
        }
        image.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/library-%1.png").arg(name));
        QJsonObject rects;
        for (const QString& region : regions) {
            QQuickItem* found = item(region);
            if (!found) {
                found = menuEntry(region);
            }
            const QRectF r = rect(found);
            rects.insert(region, QJsonObject{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
        }
        QFile out(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/library-%1.json").arg(name));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(QJsonDocument(rects).toJson());
        }
        return image;
    }

    static bool near(QRgb pixel, const QColor& expected, int tolerance = 12)
    {
        return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
               std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
               std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
    }

    PresentedAlerts presented_;
    QQuickView view_;
    std::unique_ptr<QQuickItem> host_;
    LibraryPageModel* model_ = nullptr;
};

const QList<QColor> colors{QColor(0xd9, 0x5d, 0x39), QColor(0x3a, 0x86, 0xc8), QColor(0x4c, 0xaf, 0x50),
                           QColor(0x9c, 0x4d, 0xcc), QColor(0xe0, 0xa8, 0x2e), QColor(0x2b, 0xa8, 0xa0)};

} // namespace

TEST_F(LibraryViewScreenTest, SelectionQuickLookMenusAndDeletionByRealInput)
{
    for (int index = 0; index < 6; ++index) {
        const QString letter(QChar('A' + index));
        addCard(letter, QStringLiteral("Vistrel ") + letter, index * 10, colors[index]);
    }
    // Newest first: the view model lists A B C D E F.
    // E has a large preview movie, which Quick Look plays.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=640x400:rate=30", "-t", "2",
                                           "-pix_fmt", "yuv420p", "-y", library_->largePreviewURL(QStringLiteral("E"))});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    playlists_.create(QStringLiteral("Playlist"));
    playlists_.create(QStringLiteral("Playlist 1"));
    open();
    waitUntil([&] { return card(QStringLiteral("A")) && card(QStringLiteral("A"))->isVisible(); });

    click(card(QStringLiteral("E")));
    waitUntil([&] { return selected() == QStringList{"E"}; });
    EXPECT_EQ(model_->inspectorState()->itemId(), QStringLiteral("E"));
    QImage shot = screenshot(QStringLiteral("inspector-local"),
                             {"libraryCard:E", "inspectorPane", "previewBox", "inspectorTitle", "metadataRows"});
    // The heart stands beside the title, inside the pane.
    const QRectF heart = rect(item(QStringLiteral("favoriteButton")));
    EXPECT_GT(heart.width(), 0);
    EXPECT_LE(heart.right(), rect(item(QStringLiteral("inspectorPane"))).right() - 8);
    // The accent ring at the selected card's edge.
    const QRectF ring = rect(item(QStringLiteral("libraryCard:E"))->findChild<QQuickItem*>(QStringLiteral("selectionRing")));
    EXPECT_TRUE(near(shot.pixel(int(ring.center().x()), int(ring.top()) + 1), QColor(0x00, 0x7a, 0xff), 40))
        << std::hex << shot.pixel(int(ring.center().x()), int(ring.top()) + 1);

    click(card(QStringLiteral("B")), 1, {QStringLiteral("shift")},
          [&] { return selected() == QStringList{"B", "C", "D", "E"}; });
    click(card(QStringLiteral("A")), 1, {QStringLiteral("ctrl")},
          [&] { return selected() == QStringList{"A", "B", "C", "D", "E"}; });
    click(card(QStringLiteral("C")), 1, {QStringLiteral("ctrl")},
          [&] { return selected() == QStringList{"A", "B", "D", "E"}; });
    EXPECT_EQ(model_->inspectorState()->itemId(), QStringLiteral("B")) << "Control-click leaves the inspector";
    screenshot(QStringLiteral("multiselect"), {"libraryCard:A", "libraryCard:B", "libraryCard:C", "inspectorPane"});

    openMenu(card(QStringLiteral("B")), QStringLiteral("Delete 4 Vistrels…"));
    screenshot(QStringLiteral("context-multi"), {"libraryCard:B", "Add to Playlist", "Delete 4 Vistrels…"});
    key(QStringLiteral("Escape"));
    waitUntil([&] { return menuEntry(QStringLiteral("Delete 4 Vistrels…")) == nullptr; });

    // Quick Look on the inspected item, moved by the arrows, closed by Escape.
    click(card(QStringLiteral("D")));
    waitUntil([&] { return model_->inspectorState()->itemId() == QStringLiteral("D"); });
    key(QStringLiteral("space"));
    waitUntil([&] { return model_->quickLookState()->itemId() == QStringLiteral("D"); });
    key(QStringLiteral("Right"));
    waitUntil([&] { return model_->quickLookState()->itemId() == QStringLiteral("E"); });
    waitUntil([&] { return card(QStringLiteral("A"))->opacity() == 0.4 && card(QStringLiteral("E"))->opacity() == 1; });
    waitUntil([&] { return item(QStringLiteral("quickLookVideo")) != nullptr; });
    shot = screenshot(QStringLiteral("quicklook"),
                      {"quickLookPanel", "quickLookTitle", "quickLookMedia", "quickLookDimming", "libraryCard:A"});
    // The dimming: black at 55 % over the inspector's background, outside the panel.
    const QRectF panel = rect(item(QStringLiteral("quickLookPanel")));
    const QPoint dimmed(1590, int(panel.center().y()));
    ASSERT_FALSE(panel.contains(dimmed));
    EXPECT_TRUE(near(shot.pixel(dimmed), QColor(0xf4 * 45 / 100, 0xf4 * 45 / 100, 0xf6 * 45 / 100), 8))
        << std::hex << shot.pixel(dimmed);
    key(QStringLiteral("Escape"));
    waitUntil([&] { return !model_->quickLookState()->isOpen(); });
    EXPECT_EQ(model_->inspectorState()->itemId(), QStringLiteral("E"));

    // Space in a focused text field is a blank, not Quick Look.
    click(item(QStringLiteral("field")));
    waitUntil([&] { return item(QStringLiteral("field"))->hasActiveFocus(); });
    key(QStringLiteral("space"));
    waitUntil([&] { return item(QStringLiteral("field"))->property("text").toString() == QStringLiteral(" "); });
    QTest::qWait(100);
    EXPECT_FALSE(model_->quickLookState()->isOpen());

    // "New Playlist…" with "Playlist" and "Playlist 1" present.
    // A right-click on a card outside the selection makes it the selection before its menu opens.
    ASSERT_NE(selected(), QStringList{"C"});
    openMenu(card(QStringLiteral("C")), QStringLiteral("Publish to Community"));
    EXPECT_EQ(selected(), QStringList{"C"});
    EXPECT_EQ(model_->inspectorState()->itemId(), QStringLiteral("C"));
    screenshot(QStringLiteral("context-single"), {"libraryCard:C", "Favorite", "Add to Playlist", "Delete"});
    click(menuEntry(QStringLiteral("Add to Playlist")));
    waitUntil([&] { return menuEntry(QStringLiteral("New Playlist…")) != nullptr; });
    click(menuEntry(QStringLiteral("New Playlist…")));
    waitUntil([&] { return playlists_.playlists().size() == 3; });
    EXPECT_EQ(playlists_.playlists().last().name, QStringLiteral("Playlist 2"));
    EXPECT_EQ(playlists_.playlists().last().items.size(), 1);
    EXPECT_EQ(routes_, QStringList{QStringLiteral("playlist:") + playlists_.playlists().last().id.toString()});

    // Delete, confirmed: the card goes and the inspector is cleared. A press while the last menu is still
    // closing would only close it.
    waitUntil([&] { return !menuShown(); });
    openMenu(card(QStringLiteral("C")), QStringLiteral("Delete"));
    click(menuEntry(QStringLiteral("Delete")));
    waitUntil([&] { return AlertPresenter::shared()->isShowing(); });
    screenshot(QStringLiteral("delete-confirm"), {"libraryCard:C"});
    click(menuEntry(QStringLiteral("Delete"), "QQuickButton"));
    waitUntil([&] { return card(QStringLiteral("C")) == nullptr; });
    EXPECT_EQ(library_->fetchVistrel(QStringLiteral("C")), nullptr);
    EXPECT_FALSE(model_->inspectorState()->hasItem());
    EXPECT_TRUE(item(QStringLiteral("noSelection"))->isVisible());
}

TEST_F(LibraryViewScreenTest, QuickLooksPlayPauseAndPositionBarByRealInput)
{
    addCard(QStringLiteral("A"), QStringLiteral("Vistrel A"), 0, colors[0]);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=640x400:rate=30", "-t", "8",
                                           "-pix_fmt", "yuv420p", "-y", library_->largePreviewURL(QStringLiteral("A"))});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    open();
    waitUntil([&] { return card(QStringLiteral("A")) && card(QStringLiteral("A"))->isVisible(); });
    click(card(QStringLiteral("A")));
    waitUntil([&] { return model_->inspectorState()->itemId() == QStringLiteral("A"); });
    key(QStringLiteral("space"));
    waitUntil([&] { return item(QStringLiteral("quickLookControls")) && item(QStringLiteral("quickLookControls"))->isVisible(); });
    QObject* playback = item(QStringLiteral("quickLookMedia"))->property("item").value<QObject*>()->property("playback").value<QObject*>();
    ASSERT_TRUE(playback);
    const auto playing = [&] { return playback->property("isPlaying").toBool(); };
    const auto position = [&] { return playback->property("position").toDouble(); };
    waitUntil([&] { return playing() && position() > 0.2; });
    // Standing still over its playing movie, the panel is shown in a window of its own at the panel's place,
    // which keeps the keyboard with the page.
    waitUntil([&] { return panelWindow() != nullptr; });
    EXPECT_EQ(panelWindow()->geometry(), rect(item(QStringLiteral("quickLookPanel"))).toAlignedRect());
    EXPECT_EQ(QGuiApplication::focusWindow(), &view_);

    click(item(QStringLiteral("quickLookPlayPause")));
    waitUntil([&] { return !playing(); });
    const double stopped = position();
    QTest::qWait(500);
    EXPECT_EQ(position(), stopped) << "paused, the position stays";
    // Standing still over the movie, the page's picture is drawn only around the panel's middle: the checks
    // below look at that frame.
    waitUntil([&] { return item(QStringLiteral("quickLookBackdropFrame"))->isVisible(); });
    EXPECT_FALSE(item(QStringLiteral("quickLookBackdrop"))->isVisible());
    const QImage shot = screenshot(QStringLiteral("quicklook-player"),
                                   {"quickLookPanel", "quickLookControls", "quickLookPlayPause", "quickLookPosition"});
    // The movie's corners are cut round with the panel's: the corner shows what lies beside the panel.
    const QRectF panel = rect(item(QStringLiteral("quickLookPanel")));
    const QPoint corner(int(panel.left()) + 1, int(panel.bottom()) - 2);
    const QPoint beside(int(panel.left()) - 2, int(panel.bottom()) - 2);
    EXPECT_TRUE(near(shot.pixel(corner), QColor(shot.pixel(beside)), 16))
        << std::hex << shot.pixel(corner) << " beside " << shot.pixel(beside);
    // Upright: the test pattern's colour band runs across its lower part, left of which its first bar is black.
    const QPoint colourBand(int(panel.left() + panel.width() * 0.03), int(panel.top() + panel.height() * 0.8));
    const QPoint firstBar(int(panel.left() + panel.width() * 0.03), int(panel.top() + panel.height() * 0.3));
    EXPECT_FALSE(near(shot.pixel(colourBand), Qt::black, 60)) << std::hex << shot.pixel(colourBand);
    EXPECT_TRUE(near(shot.pixel(firstBar), Qt::black, 30)) << std::hex << shot.pixel(firstBar);
    // The movie reaches the panel's edges between its corners: two pixels in, the pattern's bars, not the page.
    const struct { QPoint inside, beside; } edges[] = {
        {{int(panel.left()) + 2, int(panel.top() + panel.height() * 0.3)}, {int(panel.left()) - 2, int(panel.top() + panel.height() * 0.3)}},
        {{int(panel.right()) - 3, int(panel.top() + panel.height() * 0.3)}, {int(panel.right()) + 2, int(panel.top() + panel.height() * 0.3)}},
        {{int(panel.left() + panel.width() * 0.41), int(panel.bottom()) - 3}, {int(panel.left() + panel.width() * 0.41), int(panel.bottom()) + 2}},
    };
    for (const auto& edge : edges) {
        EXPECT_FALSE(near(shot.pixel(edge.inside), QColor(shot.pixel(edge.beside)), 40))
            << edge.inside.x() << "," << edge.inside.y() << " " << std::hex << shot.pixel(edge.inside);
    }

    // Dragging the bar from its start to three quarters seeks there.
    const QRectF bar = rect(item(QStringLiteral("quickLookPosition")));
    const QPoint from = view_.mapToGlobal(QPoint(int(bar.left()) + 8, int(bar.center().y())));
    const QPoint to = view_.mapToGlobal(QPoint(int(bar.left() + bar.width() * 0.75), int(bar.center().y())));
    xdo({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()), QStringLiteral("mousedown"),
         QStringLiteral("1")});
    xdo({QStringLiteral("mousemove"), QString::number((from.x() + to.x()) / 2), QString::number(to.y())});
    xdo({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()), QStringLiteral("mouseup"),
         QStringLiteral("1")});
    waitUntil([&] { return std::abs(position() - 6) < 0.6; });
    EXPECT_FALSE(playing());

    click(item(QStringLiteral("quickLookPlayPause")));
    waitUntil([&] { return playing(); });
    const double resumed = position();
    waitUntil([&] { return position() > resumed + 0.2 || position() < resumed - 1; });

    // The dimming beside the panel, drawn from the page's picture, still takes the click that closes.
    const QPoint dimmed = view_.mapToGlobal(QPoint(40, 960));
    xdo({QStringLiteral("mousemove"), QString::number(dimmed.x()), QString::number(dimmed.y()), QStringLiteral("click"),
         QStringLiteral("1")});
    waitUntil([&] { return !model_->quickLookState()->isOpen(); });
    EXPECT_EQ(panelWindow(), nullptr);
    EXPECT_TRUE(view_.findChildren<QQuickWindow*>(Qt::FindDirectChildrenOnly).isEmpty());
}

TEST_F(LibraryViewScreenTest, SectionsRemoteFavoritesAndARestart)
{
    for (int index = 0; index < 4; ++index) {
        const QString letter(QChar('A' + index));
        addCard(letter, QStringLiteral("Vistrel ") + letter, index * 10, colors[index]);
    }
    addRemoteCard(QStringLiteral("R"), QStringLiteral("Harbour at Dusk"), colors[5]);
    favorite({QStringLiteral("B"), QStringLiteral("R")});
    open();
    waitUntil([&] { return card(QStringLiteral("A")) != nullptr; });
    click(card(QStringLiteral("C")));
    waitUntil([&] { return model_->inspectorState()->itemId() == QStringLiteral("C"); });
    screenshot(QStringLiteral("grid"), {"sectionPicker", "sortMenuButton", "libraryCard:C", "inspectorPane"});

    click(item(QStringLiteral("section:Favorites")));
    waitUntil([&] { return card(QStringLiteral("R")) && card(QStringLiteral("R"))->isVisible(); });
    EXPECT_FALSE(model_->inspectorState()->hasItem());
    QQuickItem* badge = card(QStringLiteral("R"))->findChild<QQuickItem*>(QStringLiteral("downloadBadge"));
    waitUntil([&] { return badge && badge->isVisible(); });
    click(card(QStringLiteral("R")));
    waitUntil([&] { return model_->inspectorState()->itemId() == QStringLiteral("R"); });
    const QImage shot = screenshot(QStringLiteral("inspector-remote"),
                                   {"libraryCard:R", "downloadBadge", "inspectorPane", "downloadButton", "tagFlow"});
    // The badge's white glyph in the card's bottom-trailing corner.
    const QRectF glyph = rect(badge);
    int white = 0;
    for (int y = int(glyph.top()); y < int(glyph.bottom()); ++y) {
        for (int x = int(glyph.left()); x < int(glyph.right()); ++x) {
            white += near(shot.pixel(x, y), Qt::white, 20) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 20) << "white pixels of the badge";

    // A restart shows each section's remembered item again.
    close();
    open();
    waitUntil([&] { return model_->inspectorState()->itemId() == QStringLiteral("R"); });
    click(item(QStringLiteral("section:Library")));
    waitUntil([&] { return model_->inspectorState()->itemId() == QStringLiteral("C"); });
}

TEST_F(LibraryViewScreenTest, EmptySections)
{
    open();
    waitUntil([&] { return item(QStringLiteral("emptyState")) && item(QStringLiteral("emptyState"))->isVisible(); });
    screenshot(QStringLiteral("empty-all"), {"emptyState", "inspectorPane", "noSelection"});
    click(item(QStringLiteral("section:Favorites")));
    waitUntil([&] { return model_->title() == QStringLiteral("Favorites") && item(QStringLiteral("emptyState"))->isVisible(); });
    screenshot(QStringLiteral("empty-favorites"), {"emptyState", "inspectorPane", "noSelection"});
}

TEST_F(LibraryViewScreenTest, ThePointerDimsOnlyTheCardUnderIt)
{
    addCard(QStringLiteral("A"), QStringLiteral("Vistrel A"), 0, colors[0]);
    addCard(QStringLiteral("B"), QStringLiteral("Vistrel B"), 10, colors[1]);
    open();
    waitUntil([&] { return card(QStringLiteral("A")) && card(QStringLiteral("B")); });
    // A pixel of the card's flat upper thumbnail, as the window shows it.
    const auto shade = [&](const QString& id) {
        const QRectF shown = rect(card(id));
        return view_.grabWindow().pixel(int(shown.center().x()), int(shown.top() + shown.height() / 4));
    };
    const auto pointAt = [&](const QPoint& point) {
        const QPoint global = view_.mapToGlobal(point);
        xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    };
    const QColor veiled(colors[0].red() * 7 / 10, colors[0].green() * 7 / 10, colors[0].blue() * 7 / 10);
    const QPoint empty(40, 960);
    pointAt(empty);
    waitUntil([&] { return near(shade(QStringLiteral("A")), colors[0], 20) && near(shade(QStringLiteral("B")), colors[1], 20); });
    pointAt(rect(card(QStringLiteral("A"))).center().toPoint());
    waitUntil([&] { return near(shade(QStringLiteral("A")), veiled, 20); });
    EXPECT_TRUE(near(shade(QStringLiteral("B")), colors[1], 20));
    pointAt(empty);
    waitUntil([&] { return near(shade(QStringLiteral("A")), colors[0], 20); });
}

TEST_F(LibraryViewScreenTest, ACloudFavoritesPreviewPlaysInTheShellsPlayerInTheInspectorAndQuickLook)
{
    // The shell's cloud player, standing in: it shows which record it was given.
    QTemporaryDir players;
    const QString player = QDir(players.path()).filePath(QStringLiteral("CloudPlayer.qml"));
    QFile file(player);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nRectangle { objectName: 'cloudPlayer'; property string recordID; color: '#00ff00' }\n");
    file.close();
    services_.cloudPreviewPlayer = QUrl::fromLocalFile(player);
    addRemoteCard(QStringLiteral("R"), QStringLiteral("Harbour at Dusk"), colors[5], QStringLiteral("R-preview"));
    addRemoteCard(QStringLiteral("S"), QStringLiteral("Tide"), colors[4]);
    favorite({QStringLiteral("R"), QStringLiteral("S")});
    storedSection_ = LibrarySection::favorites;
    open();
    const auto playing = [&](const char* place) -> QString {
        QQuickItem* loader = item(QString::fromLatin1(place));
        QQuickItem* shown = loader ? loader->findChild<QQuickItem*>(QStringLiteral("cloudPlayer")) : nullptr;
        return shown && shown->isVisible() ? shown->property("recordID").toString() : QString();
    };
    waitUntil([&] { return card(QStringLiteral("R")) && card(QStringLiteral("S")); });
    click(card(QStringLiteral("R")));
    waitUntil([&] { return playing("inspectorCloudPreview") == QStringLiteral("R-preview"); });
    key(QStringLiteral("space"));
    waitUntil([&] { return playing("quickLookCloudMedia") == QStringLiteral("R-preview"); });
    // A record without a preview plays nothing: Quick Look moves on to it and its player goes.
    key(QStringLiteral("Right"));
    waitUntil([&] { return model_->quickLookState()->itemId() == QStringLiteral("S"); });
    waitUntil([&] { return playing("quickLookCloudMedia").isEmpty() && playing("inspectorCloudPreview").isEmpty(); });
}

#ifdef VISTREL_TWO_MONITOR_SESSION
// Built into its own program, run only inside tests/support/xorg-dummy-session: the player manager sees
// the session's two real monitors.
TEST_F(LibraryViewScreenTest, ThePlayButtonOffersEachMonitorInDisplayOrder)
{
    const GuiScreenProvider session;
    ASSERT_EQ(session.screens().size(), 2) << "the session's two monitors";
    screens_.setScreens(session.screens());
    player_.setDisplayMode(DisplayMode::individual);
    addCard(QStringLiteral("A"), QStringLiteral("Vistrel A"), 0, colors[0]);
    open();
    waitUntil([&] { return card(QStringLiteral("A")) != nullptr; });
    click(card(QStringLiteral("A")));
    waitUntil([&] { return model_->inspectorState()->itemId() == QStringLiteral("A"); });
    waitUntil([&] { return model_->inspector()->displays().size() == 2; });
    QStringList names;
    for (const QVariant& display : model_->inspector()->displays()) {
        names << display.toMap().value(QStringLiteral("name")).toString();
    }
    // The dummy session's monitors are "left" and "right": by name, left comes first.
    EXPECT_EQ(names, (QStringList{QStringLiteral("left"), QStringLiteral("right")}));

    // The button lies past the left monitor's edge, which xdotool's pointer does not cross into the window
    // in this session: the click goes to the window directly (it reads no keys). The pointer stays on
    // the card, so a menu opened at the pointer would show there.
    QTest::mouseClick(&view_, Qt::LeftButton, Qt::NoModifier, rect(item(QStringLiteral("playButton"))).center().toPoint());
    waitUntil([&] { return menuEntry(names[0]) && menuEntry(names[1]); });
    const QImage shot = screenshot(QStringLiteral("display-menu"), {"playButton", names[0], names[1]});
    const QRectF first = rect(menuEntry(names[0]));
    const QRectF second = rect(menuEntry(names[1]));
    EXPECT_LT(first.top(), second.top());
    EXPECT_GE(first.top(), rect(item(QStringLiteral("playButton"))).bottom() - 1) << "the menu opens below Play";
    EXPECT_FALSE(shot.isNull());
}
#endif
