#include "Appearance.h"
#include "ApplicationPalette.h"
#include "EventWait.h"
#include "PlaylistCardModel.h"
#include "PlaylistDetailModel.h"
#include "PlaylistPagesTest.h"
#include "PlaylistSheetModel.h"
#include "PlaylistsPageModel.h"
#include "QuickItemSearch.h"
#include "ScreenshotRegions.h"

#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

QVariantMap detailRoute(const QUuid& id)
{
    return {{QStringLiteral("id"), QStringLiteral("playlistDetail:") + uuidText(id).toUpper()}};
}

bool redDominant(const QColor& color)
{
    return color.red() > color.green() + 30 && color.red() > color.blue() + 30;
}

// The playlist pages in a real window over the managers of PlaylistPagesTest.
class PlaylistViewsTest : public PlaylistPagesTest {
protected:
    PlaylistViewsTest() { engine_.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    ~PlaylistViewsTest() override { root_.reset(); }

    // Shows `qml` (a component's text) at `size`, with `properties` set first.
    QQuickItem* show(const QByteArray& qml, const QVariantMap& properties = {}, QSize size = QSize(760, 560))
    {
        QQmlComponent component(&engine_);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        if (!component.isReady()) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        root_.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        if (!root_) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        root_->setSize(size);
        root_->setParentItem(window_.contentItem());
        window_.setColor(QColor(236, 236, 236));
        window_.resize(size);
        window_.setPosition(40, 40);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
        window_.requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
        return root_.get();
    }
    // A page of the module by file name, filling the window.
    QQuickItem* showPage(const char* file, const QVariantMap& properties = {}, QSize size = QSize(760, 560))
    {
        return show(QByteArray("import QtQuick\nimport Vistrel.Views\n") + QByteArray(file).replace(".qml", "") +
                        " { property var routeGiven\n route: routeGiven }",
                    properties.isEmpty() ? QVariantMap() : QVariantMap{{QStringLiteral("routeGiven"), properties}},
                    size);
    }

    QQuickItem* named(const QString& name) const { return findItem(window_.contentItem(), name); }
    QPoint centre(QQuickItem* target) const
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    QRectF inWindow(QQuickItem* target) const
    {
        return target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    }
    QImage grab() { return window_.grabWindow(); }
    // Frames until the item's `property` reads `value`.
    bool waitFor(QQuickItem* target, const char* property, const QVariant& value)
    {
        return processEventsUntil([&] { return target->property(property) == value; }, 5000);
    }

    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
};

class PlaylistKeysTest : public PlaylistViewsTest {};

TEST_F(PlaylistKeysTest, ArrowsAreSwallowedAndMoveTheSelectionOnTheNextTurnOutsideTextInput)
{
    const Playlist mix =
        playlist(QStringLiteral("Mix"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    start({mix});
    QQuickItem* scene = show(R"(
import QtQuick
import QtQuick.Controls
import Vistrel.Views
Item {
    property var routeGiven
    property int keysSeen: 0
    property alias page: page
    property alias sink: sink
    property alias field: field
    PlaylistDetailView { id: page; anchors.fill: parent; route: routeGiven }
    Item { id: sink; focus: true; Keys.onPressed: (event) => keysSeen++ }
    property int fieldKeys: 0
    TextField {
        id: field; x: 500; y: 500; width: 200
        Keys.onPressed: (event) => { fieldKeys++; event.accepted = false }
    }
})",
                             {{QStringLiteral("routeGiven"), detailRoute(mix.id)}});
    ASSERT_TRUE(scene);
    auto* page = scene->property("page").value<QQuickItem*>();
    auto* model = page->property("model").value<PlaylistDetailModel*>();
    ASSERT_TRUE(model && model->found());
    // Shown twice: still one filter, so one press is one move.
    model->listAppeared();
    scene->property("sink").value<QQuickItem*>()->forceActiveFocus();

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&window_, &press);
    EXPECT_EQ(model->selectedRow(), -1) << "the move runs on a later turn";
    ASSERT_TRUE(processEventsUntil([&] { return model->selectedRow() == 0; }, 5000));
    QTest::keyClick(&window_, Qt::Key_Down);
    ASSERT_TRUE(processEventsUntil([&] { return model->selectedRow() == 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(model->selectedRow(), 1);
    EXPECT_EQ(scene->property("keysSeen").toInt(), 0) << "arrows are swallowed";
    QTest::keyClick(&window_, Qt::Key_Left);
    QTest::keyClick(&window_, Qt::Key_A);
    EXPECT_EQ(scene->property("keysSeen").toInt(), 2) << "other keys pass";

    auto* field = scene->property("field").value<QQuickItem*>();
    field->forceActiveFocus();
    QTest::keyClick(&window_, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->selectedRow(), 1) << "a focused text field keeps its arrows";
    EXPECT_EQ(scene->property("fieldKeys").toInt(), 1);
}

class PlaylistSheetViewTest : public PlaylistViewsTest {
protected:
    QQuickItem* showSheet(const QString& editingId)
    {
        QQuickItem* scene = show(R"(
import QtQuick
import Vistrel.Views
Item {
    id: scene
    property string editingGiven
    property var sheet: null
    Component { id: sheetComponent; NewPlaylistSheet {} }
    function present() {
        sheet = sheetComponent.createObject(scene, { editingId: editingGiven })
        sheet.open()
    }
})",
                                 {{QStringLiteral("editingGiven"), editingId}}, QSize(520, 480));
        if (!scene) {
            return nullptr;
        }
        QMetaObject::invokeMethod(scene, "present");
        sheet_ = scene->property("sheet").value<QObject*>();
        model_ = sheet_ ? sheet_->property("model").value<PlaylistSheetModel*>() : nullptr;
        well_ = sheet_ ? sheet_->property("well").value<QQuickItem*>() : nullptr;
        EXPECT_TRUE(processEventsUntil([&] { return sheet_->property("opened").toBool(); }, 5000));
        return scene;
    }

    // A drag over the well that ends with a drop; false when the well refused the drag.
    bool dropOnWell(QMimeData* data)
    {
        const QPoint at = centre(well_);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &move);
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(&window_, &leave);
            return false;
        }
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &drop);
        return processEventsUntil([&] { return !model_->isLoading(); }, 5000) && drop.isAccepted();
    }

    QColor artworkColour() const { return model_->artwork().isNull() ? QColor() : model_->artwork().pixelColor(0, 0); }

    QObject* sheet_ = nullptr;
    PlaylistSheetModel* model_ = nullptr;
    QQuickItem* well_ = nullptr;
};

TEST_F(PlaylistSheetViewTest, DropsTakeImageDataOrTheFirstLocalFileAndRefuseTheRest)
{
    start({});
    ASSERT_TRUE(showSheet({}));
    ASSERT_TRUE(model_ && well_);
    QFile notes(path(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("plain words");
    notes.close();
    const QUrl blue = QUrl::fromLocalFile(writeImage(QStringLiteral("blue.png"), Qt::blue));
    const QUrl green = QUrl::fromLocalFile(writeImage(QStringLiteral("green.png"), Qt::green));
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);

    const struct {
        const char* what;
        std::function<void(QMimeData&)> fill;
        bool accepted;
        QColor expected;
    } cases[]{
        {"image data", [&](QMimeData& data) { data.setImageData(red); }, true, Qt::red},
        {"a PNG file", [&](QMimeData& data) { data.setUrls({blue}); }, true, Qt::blue},
        {"a text file", [&](QMimeData& data) { data.setUrls({QUrl::fromLocalFile(notes.fileName())}); }, true,
         Qt::blue},
        {"a web address", [&](QMimeData& data) { data.setUrls({QUrl(QStringLiteral("http://example.com/a.png"))}); },
         false, Qt::blue},
        {"plain text", [&](QMimeData& data) { data.setText(blue.toString()); }, false, Qt::blue},
        {"several addresses",
         [&](QMimeData& data) { data.setUrls({QUrl(QStringLiteral("https://example.com/b.png")), green, blue}); },
         true, Qt::green},
    };
    for (const auto& testCase : cases) {
        QMimeData data;
        testCase.fill(data);
        EXPECT_EQ(dropOnWell(&data), testCase.accepted) << testCase.what;
        EXPECT_EQ(artworkColour(), testCase.expected) << testCase.what;
        EXPECT_FALSE(well_->property("draggingOver").toBool()) << testCase.what;
    }
    EXPECT_TRUE(model_->artworkEdited());
}

TEST_F(PlaylistSheetViewTest, OneReturnSavesOnceAndClosesTheSheet)
{
    start({});
    ASSERT_TRUE(showSheet({}));
    auto* field = sheet_->property("nameField").value<QQuickItem*>();
    ASSERT_TRUE(processEventsUntil([&] { return field->hasActiveFocus(); }, 5000));
    for (const QChar character : QStringLiteral("  Dunes ")) {
        QTest::keyClick(&window_, character.toLatin1());
    }
    QPointer<QObject> sheet(sheet_);
    QTest::keyClick(&window_, Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return sheet.isNull(); }, 5000)) << "the sheet ends after saving";
    QTest::keyClick(&window_, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(manager_->playlists().size(), 1);
    EXPECT_EQ(manager_->playlists().first().name, QStringLiteral("Dunes"));
    EXPECT_EQ(operations(), QStringList{QStringLiteral("created")});
}

TEST_F(PlaylistSheetViewTest, ScreenshotsOfTheSheet)
{
    Playlist art = playlist(QStringLiteral("Evening Drive"), {QStringLiteral("a")});
    art.artworkURL = QUrl::fromLocalFile(writeImage(QStringLiteral("art.png"), QColor(200, 40, 40), QSize(300, 200)));
    start({art});
    for (const auto& [name, editing] : {std::pair{"playlist-sheet-create", QString()},
                                        std::pair{"playlist-sheet-edit", uuidText(art.id)}}) {
        ASSERT_TRUE(showSheet(editing));
        ASSERT_TRUE(processEventsUntil([&] { return !model_->isLoading(); }, 5000));
        auto* contentItem = sheet_->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(processEventsUntil([&] { return contentItem->width() == 340; }, 5000));
        QCoreApplication::processEvents();
        const QImage shot = grab();
        ASSERT_TRUE(saveScreenshot(screenshots, QString::fromLatin1(name), shot,
                                   {{QStringLiteral("sheet"), inWindow(contentItem)},
                                    {QStringLiteral("well"), inWindow(well_)}}));
        if (!editing.isEmpty()) {
            EXPECT_TRUE(redDominant(shot.pixelColor(centre(well_)))) << "the well shows the stored artwork";
        }
        root_.reset();
    }

    ASSERT_TRUE(showSheet({}));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("art.png")))});
    const QPoint at = centre(well_);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window_, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window_, &move);
    ASSERT_TRUE(well_->property("draggingOver").toBool());
    QCoreApplication::processEvents();
    const QImage shot = grab();
    const QRectF well = inWindow(well_);
    ASSERT_TRUE(saveScreenshot(screenshots, QStringLiteral("playlist-sheet-dragover"), shot,
                               {{QStringLiteral("well"), well}}));
    // Inside the 2 px accent border the well is tinted with the accent; the border itself is the accent.
    const QColor border = shot.pixelColor(QPoint(int(well.center().x()), int(well.top()) + 1));
    const QColor inside = shot.pixelColor(QPoint(int(well.center().x()), int(well.top()) + 20));
    const QColor sheetColour = shot.pixelColor(QPoint(int(well.left()) - 10, int(well.top()) + 20));
    EXPECT_GT(border.blue() - border.red(), 80) << border.name().toStdString();
    EXPECT_GT(inside.blue() - inside.red(), 8) << inside.name().toStdString();
    EXPECT_LE(std::abs(sheetColour.blue() - sheetColour.red()), 6) << sheetColour.name().toStdString();
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&window_, &leave);
}

class PlaylistPagesViewTest : public PlaylistViewsTest {};

TEST_F(PlaylistPagesViewTest, ScreenshotOfTheGridWithAHoveredAndAStarredCard)
{
    const QString red = writeImage(QStringLiteral("red.png"), QColor(210, 50, 50), QSize(200, 200));
    Playlist first = playlist(QStringLiteral("Evening"), {QStringLiteral("a"), QStringLiteral("b")});
    first.artworkURL = QUrl::fromLocalFile(red);
    Playlist starred = playlist(QStringLiteral("Starred"), {QStringLiteral("a")});
    starred.artworkURL = QUrl::fromLocalFile(red);
    starred.isFavorite = true;
    start({first, starred, playlist(QStringLiteral("Empty"))});
    ASSERT_TRUE(showPage("PlaylistsView.qml", {}, QSize(820, 560)));
    QQuickItem* evening = named(QStringLiteral("card:Evening"));
    QQuickItem* star = named(QStringLiteral("card:Starred"));
    ASSERT_TRUE(evening && star);
    EXPECT_EQ(evening->width(), PlaylistsPageModel::columnWidth(820 - 32));
    QQuickItem* eveningTile = findItem(evening, QStringLiteral("tile"));
    QQuickItem* starTile = findItem(star, QStringLiteral("tile"));
    const auto loaded = [&](QQuickItem* card) {
        return findItem(card, QStringLiteral("artwork"))->property("ready").toBool();
    };
    ASSERT_TRUE(processEventsUntil([&] { return loaded(evening) && loaded(star); }, 5000));

    QTest::mouseMove(&window_, centre(eveningTile));
    ASSERT_TRUE(waitFor(findItem(evening, QStringLiteral("hoverShade")), "opacity", 0.25));
    ASSERT_TRUE(waitFor(findItem(evening, QStringLiteral("playControl")), "scale", 1.0));
    const QImage shot = grab();
    const QRectF hoveredTile = inWindow(eveningTile);
    const QRectF starredTile = inWindow(starTile);
    QQuickItem* starBadge = findItem(star, QStringLiteral("favoriteStar"));
    ASSERT_TRUE(saveScreenshot(
        screenshots, QStringLiteral("playlists-grid"), shot,
        {{QStringLiteral("hoveredTile"), hoveredTile},
         {QStringLiteral("starredTile"), starredTile},
         {QStringLiteral("playControl"), inWindow(findItem(evening, QStringLiteral("playControl")))},
         {QStringLiteral("star"), inWindow(starBadge)}}));
    // The same artwork, 25 % darker under the pointer.
    const QColor hovered = shot.pixelColor(QPoint(int(hoveredTile.left()) + 30, int(hoveredTile.top()) + 30));
    const QColor plain = shot.pixelColor(QPoint(int(starredTile.left()) + 30, int(starredTile.top()) + 30));
    EXPECT_NEAR(hovered.red(), plain.red() * 0.75, 6) << hovered.name().toStdString();
    const QColor yellow = shot.pixelColor(centre(starBadge));
    EXPECT_GT(yellow.red(), 200);
    EXPECT_GT(yellow.green(), 150);
    EXPECT_LT(yellow.blue(), 90);
}

TEST_F(PlaylistPagesViewTest, ATapOpensThePlaylistAndTheFavoritesCardHasNoMenu)
{
    const Playlist first = playlist(QStringLiteral("Evening"));
    start({first});
    ASSERT_TRUE(showPage("PlaylistsView.qml"));
    QQuickItem* favorites = named(QStringLiteral("card:Favorites"));
    QQuickItem* evening = named(QStringLiteral("card:Evening"));
    ASSERT_TRUE(favorites && evening);
    QObject* cardMenu = root_->findChild<QObject*>(QStringLiteral("cardMenu"));
    ASSERT_TRUE(cardMenu);
    QTest::mouseClick(&window_, Qt::RightButton, Qt::NoModifier, centre(favorites));
    QCoreApplication::processEvents();
    EXPECT_FALSE(cardMenu->property("visible").toBool()) << "no menu on Favorites";
    QTest::mouseClick(&window_, Qt::RightButton, Qt::NoModifier, centre(evening));
    ASSERT_TRUE(processEventsUntil([&] { return cardMenu->property("opened").toBool(); }, 5000));
    QMetaObject::invokeMethod(cardMenu, "close");
    ASSERT_TRUE(processEventsUntil([&] { return !cardMenu->property("visible").toBool(); }, 5000));

    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centre(evening));
    EXPECT_EQ(opened_, QList<QUuid>{first.id});
}

TEST_F(PlaylistPagesViewTest, ACardsPlayControlFlipsToADisplayMenuWhileASecondDisplayIsConnected)
{
    const Playlist evening = playlist(QStringLiteral("Evening"), {QStringLiteral("a")});
    const ScreenInfo studio = screen(QStringLiteral("DP-1"), QStringLiteral("Studio Display"),
                                     QStringLiteral("11111111-2222-3333-4444-555555555555"));
    const ScreenInfo livingRoom = screen(QStringLiteral("HDMI-1"), QStringLiteral("Living Room"),
                                         QStringLiteral("66666666-7777-8888-9999-000000000000"));
    start({evening}, DisplayMode::individual, {studio});
    ASSERT_TRUE(showPage("PlaylistsView.qml"));
    QQuickItem* card = named(QStringLiteral("card:Evening"));
    ASSERT_TRUE(card);
    QQuickItem* control = findItem(card, QStringLiteral("playControl"));
    const auto pressPlay = [&] {
        QTest::mouseMove(&window_, centre(findItem(card, QStringLiteral("tile"))));
        ASSERT_TRUE(waitFor(control, "scale", 1.0));
        QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centre(control));
        QCoreApplication::processEvents();
    };
    const auto menu = [&] { return card->findChild<QObject*>(QStringLiteral("displayMenu")); };
    const auto menuGone = [&] {
        return processEventsUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return menu() == nullptr;
            },
            5000);
    };

    // One display: the control plays at once.
    ASSERT_NO_FATAL_FAILURE(pressPlay());
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(operations(), QStringList{QStringLiteral("activated")});
    EXPECT_EQ(configuration().individual.value(*studio.uuid).sourcePlaylistId, evening.id);

    // A second display: the control opens a menu of both, in display order, made when it opens.
    lines_.clear();
    changeScreens({studio, livingRoom});
    ASSERT_NO_FATAL_FAILURE(pressPlay());
    QObject* opened = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (opened = menu()) && opened->property("opened").toBool(); },
                                   5000));
    EXPECT_TRUE(operations().isEmpty()) << "the menu plays nothing by opening";
    QStringList entries;
    QQuickItem* livingRoomEntry = nullptr;
    for (int i = 0; i < opened->property("count").toInt(); ++i) {
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(opened, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
        entries.append(entry ? entry->property("text").toString() : QString());
        livingRoomEntry = entries.last() == QStringLiteral("Living Room") ? entry : livingRoomEntry;
    }
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Living Room"), QStringLiteral("Studio Display")}));
    ASSERT_TRUE(livingRoomEntry);
    ASSERT_TRUE(processEventsUntil([&] { return livingRoomEntry->width() > 0; }, 5000));
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centre(livingRoomEntry));
    ASSERT_TRUE(processEventsUntil([&] { return operations() == QStringList{QStringLiteral("activated")}; },
                                   5000));
    EXPECT_EQ(configuration().individual.value(*livingRoom.uuid).sourcePlaylistId, evening.id);
    EXPECT_TRUE(menuGone()) << "a closed menu goes";

    // The second display gone: a plain control again.
    lines_.clear();
    changeScreens({studio});
    ASSERT_NO_FATAL_FAILURE(pressPlay());
    EXPECT_EQ(operations(), QStringList{QStringLiteral("activated")});
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(PlaylistPagesViewTest, ScreenshotsOfTheDetailPage)
{
    const QString red = writeImage(QStringLiteral("red.png"), QColor(220, 30, 30), QSize(300, 300));
    Playlist mix = playlist(QStringLiteral("Red Evening"));
    mix.items = {item(QStringLiteral("a"), 9), item(QStringLiteral("b"), 65), item(QStringLiteral("c"), 3725)};
    for (PlaylistItem& entry : mix.items) {
        entry.thumbnailUrl = QUrl::fromLocalFile(red);
    }
    mix.artworkURL = QUrl::fromLocalFile(red);
    const Playlist empty = playlist(QStringLiteral("Nothing Yet"));
    start({mix, empty}, DisplayMode::individual,
          {screen(QStringLiteral("DP-1"), QStringLiteral("Studio Display"), QStringLiteral("11111111-2222-3333-4444-555555555555")),
           screen(QStringLiteral("HDMI-1"), QStringLiteral("Projector"), QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"))});

    QQuickItem* page = showPage("PlaylistDetailView.qml", detailRoute(mix.id));
    ASSERT_TRUE(page);
    auto* model = page->property("model").value<PlaylistDetailModel*>();
    model->select(0);
    model->beginDrag(0);
    model->dragEntered(1);
    QQuickItem* header = named(QStringLiteral("headerArtwork"));
    ASSERT_TRUE(header);
    ASSERT_TRUE(processEventsUntil([&] { return redDominant(grab().pixelColor(centre(header))); }, 5000));
    QCoreApplication::processEvents();
    QImage shot = grab();
    ASSERT_TRUE(saveScreenshot(screenshots, QStringLiteral("playlist-detail"), shot,
                               {{QStringLiteral("header"), inWindow(header)},
                                {QStringLiteral("selectedRow"), inWindow(named(QStringLiteral("row:0")))},
                                {QStringLiteral("dropTargetRow"), inWindow(named(QStringLiteral("row:1")))},
                                {QStringLiteral("playButton"), inWindow(named(QStringLiteral("playButton")))}}));
    EXPECT_TRUE(redDominant(shot.pixelColor(centre(header))));
    EXPECT_TRUE(redDominant(shot.pixelColor(QPoint(page->width() - 20, 12)))) << "the blurred background";
    model->endDrag();

    QQuickItem* play = named(QStringLiteral("playButton"));
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centre(play));
    QObject* playMenu = root_->findChild<QObject*>(QStringLiteral("playMenu"));
    ASSERT_TRUE(playMenu);
    ASSERT_TRUE(processEventsUntil([&] { return playMenu->property("opened").toBool(); }, 5000));
    ASSERT_TRUE(saveScreenshot(screenshots, QStringLiteral("playlist-play-menu"), grab(),
                               {{QStringLiteral("playButton"), inWindow(play)}}));
    QMetaObject::invokeMethod(playMenu, "close");
    ASSERT_TRUE(processEventsUntil([&] { return !playMenu->property("visible").toBool(); }, 5000));

    QTest::mouseClick(&window_, Qt::RightButton, Qt::NoModifier, centre(named(QStringLiteral("row:2"))));
    QObject* rowMenu = root_->findChild<QObject*>(QStringLiteral("rowMenu"));
    ASSERT_TRUE(processEventsUntil([&] { return rowMenu->property("opened").toBool(); }, 5000));
    ASSERT_TRUE(saveScreenshot(screenshots, QStringLiteral("playlist-row-menu"), grab(),
                               {{QStringLiteral("row"), inWindow(named(QStringLiteral("row:2")))}}));
    QMetaObject::invokeMethod(rowMenu, "close");
    ASSERT_TRUE(processEventsUntil([&] { return !rowMenu->property("visible").toBool(); }, 5000));

    QObject* confirmation = root_->findChild<QObject*>(QStringLiteral("deleteConfirmation"));
    ASSERT_TRUE(confirmation);
    QMetaObject::invokeMethod(confirmation, "open");
    ASSERT_TRUE(processEventsUntil([&] { return confirmation->property("opened").toBool(); }, 5000));
    ASSERT_TRUE(saveScreenshot(screenshots, QStringLiteral("playlist-delete-confirm"), grab(), {}));
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centre(named(QStringLiteral("keepPlaylistButton"))));
    ASSERT_TRUE(processEventsUntil([&] { return !confirmation->property("visible").toBool(); }, 5000));
    EXPECT_EQ(manager_->playlists().size(), 2) << "Keep changes nothing";
    QMetaObject::invokeMethod(confirmation, "open");
    ASSERT_TRUE(processEventsUntil([&] { return confirmation->property("opened").toBool(); }, 5000));
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centre(named(QStringLiteral("deletePlaylistButton"))));
    ASSERT_TRUE(processEventsUntil([&] { return manager_->playlists().size() == 1; }, 5000));
    EXPECT_EQ(left_, 1) << "and Delete pops the page";
    ASSERT_TRUE(processEventsUntil([&] { return named(QStringLiteral("notFound"))->isVisible(); }, 5000));
    ASSERT_TRUE(saveScreenshot(screenshots, QStringLiteral("playlist-not-found"), grab(),
                               {{QStringLiteral("message"), inWindow(named(QStringLiteral("notFound")))}}));
    EXPECT_EQ(page->property("navigationTitle").toString(), QStringLiteral("Playlist"));
    EXPECT_TRUE(page->property("toolbarItems").isNull() ||
                page->property("toolbarItems").value<QObject*>() == nullptr);
    root_.reset();

    ASSERT_TRUE(showPage("PlaylistDetailView.qml", detailRoute(empty.id)));
    QQuickItem* emptyState = named(QStringLiteral("emptyState"));
    ASSERT_TRUE(emptyState && emptyState->isVisible());
    QCoreApplication::processEvents();
    const QImage emptyShot = grab();
    ASSERT_TRUE(saveScreenshot(screenshots, QStringLiteral("playlist-empty"), emptyShot,
                               {{QStringLiteral("emptyState"), inWindow(emptyState)}}));
    // Without artwork or items the header shows the faint fill over the page's colour, not its shadow.
    QQuickItem* placeholder = named(QStringLiteral("headerPlaceholder"));
    ASSERT_TRUE(placeholder && placeholder->isVisible());
    const int fill = qGray(emptyShot.pixel(centre(placeholder)));
    const int around = qGray(emptyShot.pixel(QPoint(window_.width() / 2, 12)));
    EXPECT_LT(fill, around - 5);
    EXPECT_GT(fill, around - 30);
}

// The Play capsule lies on the thin material, which lightens the blurred artwork in the light and darkens
// it in the dark; the faint label-coloured tint alone would do the opposite in both.
TEST_F(PlaylistPagesViewTest, ThePlayControlLiesOnTheThinMaterialInBothAppearances)
{
    const QString red = writeImage(QStringLiteral("red.png"), QColor(220, 30, 30), QSize(300, 300));
    Playlist mix = playlist(QStringLiteral("Red Evening"), {QStringLiteral("a"), QStringLiteral("b")});
    mix.artworkURL = QUrl::fromLocalFile(red);
    start({mix});
    // The application's palette follows the appearance, as the application's own does.
    const ApplicationPalette palette(Appearance::shared());
    const auto light = qScopeGuard([] { Appearance::shared().forceDark(std::nullopt); });
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Appearance::shared().forceDark(dark);
        ASSERT_TRUE(showPage("PlaylistDetailView.qml", detailRoute(mix.id)));
        QQuickItem* header = named(QStringLiteral("headerArtwork"));
        QQuickItem* play = named(QStringLiteral("playButton"));
        ASSERT_TRUE(header && play && named(QStringLiteral("playMaterial")));
        ASSERT_TRUE(processEventsUntil([&] { return redDominant(grab().pixelColor(centre(header))); }, 5000));
        QCoreApplication::processEvents();
        const QImage shot = grab();
        const QRectF capsule = inWindow(play);
        ASSERT_TRUE(saveScreenshot(screenshots,
                                   dark ? QStringLiteral("playlist-detail-dark")
                                        : QStringLiteral("playlist-detail-light"),
                                   shot, {{QStringLiteral("playButton"), capsule}}));
        // Left of the symbol and its title, and just outside the capsule on the same line.
        const int y = int(capsule.center().y());
        const QColor inside = shot.pixelColor(int(capsule.left()) + 14, y);
        const QColor outside = shot.pixelColor(int(capsule.left()) - 10, y);
        if (dark) {
            EXPECT_LT(inside.red(), outside.red() - 6)
                << inside.name().toStdString() << " on " << outside.name().toStdString();
        } else {
            EXPECT_GT(inside.green(), outside.green() + 6)
                << inside.name().toStdString() << " on " << outside.name().toStdString();
        }
        root_.reset();
    }
}

TEST_F(PlaylistPagesViewTest, TheHeaderCrossFadesOnlyFromAShownImage)
{
    Playlist mix = playlist(QStringLiteral("Mix"));
    mix.items = {item(QStringLiteral("a")), item(QStringLiteral("b"))};
    mix.items[0].thumbnailUrl = QUrl::fromLocalFile(writeImage(QStringLiteral("red.png"), QColor(220, 30, 30)));
    mix.items[1].thumbnailUrl = QUrl::fromLocalFile(writeImage(QStringLiteral("blue.png"), QColor(30, 30, 220)));
    start({mix});
    ASSERT_TRUE(showPage("PlaylistDetailView.qml", detailRoute(mix.id)));
    QQuickItem* header = named(QStringLiteral("headerImage"));
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->property("fading").toBool()) << "the first image shows at once";
    ASSERT_TRUE(processEventsUntil([&] { return redDominant(grab().pixelColor(centre(header))); }, 5000));

    manager_->moveItems(mix.id, {1}, 0);
    EXPECT_TRUE(header->property("fading").toBool()) << "the new first thumbnail fades in";
    ASSERT_TRUE(processEventsUntil([&] { return !header->property("fading").toBool(); }, 5000));
    ASSERT_TRUE(processEventsUntil([&] {
        const QColor shown = grab().pixelColor(centre(header));
        return shown.blue() > shown.red() + 30;
    }, 5000));
}

// The artwork behind the page is blurred on a quarter of the page's size and shown scaled up: every shader
// pass of it covers a quarter of the page, and the edge between two colours still spreads over about 70 px,
// as it did when the blur of radius 80 ran at full size.
TEST_F(PlaylistPagesViewTest, TheBackgroundIsBlurredAtAQuarterOfTheSizeAndSpreadsAnEdge)
{
    QImage halves(600, 300, QImage::Format_RGB32);
    halves.fill(QColor(30, 30, 220));
    QPainter(&halves).fillRect(0, 0, 300, 300, QColor(220, 30, 30));
    const QString artwork = path(QStringLiteral("halves.png"));
    ASSERT_TRUE(halves.save(artwork));
    Playlist mix = playlist(QStringLiteral("Halves"), {QStringLiteral("a")});
    mix.artworkURL = QUrl::fromLocalFile(artwork);
    start({mix});
    QQuickItem* page = showPage("PlaylistDetailView.qml", detailRoute(mix.id), QSize(800, 560));
    ASSERT_TRUE(page);
    // Only the background: the list and its header lie over it.
    named(QStringLiteral("itemList"))->setVisible(false);

    int passes = 0;
    for (const QQuickItem* item : named(QStringLiteral("detailBackground"))->findChildren<QQuickItem*>()) {
        if (item->inherits("QQuickShaderEffect")) {
            ++passes;
            EXPECT_EQ(item->size(), QSizeF(200, 140)) << item->metaObject()->className();
        }
    }
    EXPECT_EQ(passes, 2); // across, then down

    // Red less blue along the middle line, under the window-coloured veil.
    const int y = 280;
    const auto tilt = [](QRgb pixel) { return qRed(pixel) - qBlue(pixel); };
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const QImage shot = grab();
            return tilt(shot.pixel(20, y)) > 20 && tilt(shot.pixel(780, y)) < -20;
        },
        10000));
    QCoreApplication::processEvents();
    const QImage shot = grab();
    ASSERT_TRUE(saveScreenshot(screenshots, QStringLiteral("playlist-detail-background"), shot, {}));
    const int left = tilt(shot.pixel(20, y));
    const int right = tilt(shot.pixel(780, y));
    int lastLeft = -1;
    int firstRight = shot.width();
    for (int x = 0; x < shot.width(); ++x) {
        if (tilt(shot.pixel(x, y)) >= left - (left - right) / 10) {
            lastLeft = x;
        }
    }
    for (int x = shot.width() - 1; x >= 0; --x) {
        if (tilt(shot.pixel(x, y)) <= right + (left - right) / 10) {
            firstRight = x;
        }
    }
    // Both colours meet at the middle, 10 % to 90 % of the way apart by about 70 px.
    EXPECT_LT(lastLeft, 400);
    EXPECT_GT(firstRight, 400);
    EXPECT_GT(firstRight - lastLeft, 40) << lastLeft << " to " << firstRight;
    EXPECT_LT(firstRight - lastLeft, 160) << lastLeft << " to " << firstRight;
}

class PlaylistReorderTest : public PlaylistViewsTest {
protected:
    // Presses on one row, drags through the display server (the drag leaves the window's own
    // events) and lets go over another.
    void dragRow(int from, int onto)
    {
        ASSERT_TRUE(processEventsUntil([&] { return named(QStringLiteral("row:%1").arg(std::max(from, onto))); }, 5000));
        const auto onScreen = [&](int row) {
            QQuickItem* target = named(QStringLiteral("row:%1").arg(row));
            return target->mapToGlobal(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        };
        const QPoint start = onScreen(from);
        const QPoint end = onScreen(onto);
        const auto at = [](QPoint point) { return QStringList{QString::number(point.x()), QString::number(point.y())}; };
        QStringList arguments = QStringList{QStringLiteral("mousemove")} + at(start) +
                                QStringList{QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                                            QStringLiteral("0.3"), QStringLiteral("mousemove")} +
                                at(start + QPoint(0, end.y() > start.y() ? 12 : -12)) +
                                QStringList{QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousemove")} +
                                at(end + QPoint(0, 4)) +
                                QStringList{QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousemove")} +
                                at(end) +
                                QStringList{QStringLiteral("sleep"), QStringLiteral("0.4"), QStringLiteral("mouseup"),
                                            QStringLiteral("1")};
        xdotool_.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(xdotool_.waitForStarted(5000));
        // The drag runs its own loop inside event processing until the button is let go.
        ASSERT_TRUE(processEventsUntil([&] { return xdotool_.state() == QProcess::NotRunning; }, 20000));
        QCoreApplication::processEvents();
    }

    QProcess xdotool_;
};

TEST_F(PlaylistReorderTest, RealDragsMoveTheDraggedRowOntoTheTarget)
{
    const QStringList abcd{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    const struct {
        int from;
        int onto;
        QStringList expected;
    } moves[]{{0, 2, {"B", "C", "A", "D"}}, {3, 1, {"A", "D", "B", "C"}}, {1, 1, {"A", "B", "C", "D"}}};
    for (const auto& move : moves) {
        const Playlist mix = playlist(QStringLiteral("Mix"), abcd);
        start({mix});
        QQuickItem* page = showPage("PlaylistDetailView.qml", detailRoute(mix.id));
        ASSERT_TRUE(page);
        auto* model = page->property("model").value<PlaylistDetailModel*>();
        dragRow(move.from, move.onto);
        EXPECT_EQ(ids(stored(mix.id).items), move.expected) << move.from << " onto " << move.onto;
        EXPECT_FALSE(model->isDragging()) << "the drag state ends with the drag";
        root_.reset();
    }
}

TEST_F(PlaylistReorderTest, TextDroppedFromElsewhereMovesNothing)
{
    const QStringList abcd{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    const Playlist mix = playlist(QStringLiteral("Mix"), abcd);
    start({mix});
    ASSERT_TRUE(showPage("PlaylistDetailView.qml", detailRoute(mix.id)));
    // Another program's plain text naming a row, dropped with no drag of this list, and the same after
    // a drag of the list that already ended.
    for (int round = 0; round < 2; ++round) {
        QMimeData data;
        data.setText(QStringLiteral("A"));
        const QPoint at = centre(named(QStringLiteral("row:2")));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &drop);
        EXPECT_EQ(ids(stored(mix.id).items), abcd) << round;
        if (round == 0) {
            dragRow(0, 0);
        }
    }
    EXPECT_FALSE(operations().contains(QStringLiteral("reordered")));
}

} // namespace
