#include "AppSettings.h"
#include "AwaitTask.h"
#include "CatalogTest.h"
#include "EventWait.h"
#include "ManualClock.h"
#include "QuickItemFactory.h"
#include "QuickItemSearch.h"
#include "Router.h"
#include "SidebarMenuModel.h"
#include "Updater.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <utility>

Q_IMPORT_QML_PLUGIN(Vistrel_AppPlugin)

namespace {

constexpr QRgb background = qRgb(236, 236, 236);

// The sidebar in a real window over the real router, the profile manager on the embedded cloud and an
// updater that may remember an update found earlier.
class SidebarMenuTest : public CatalogTest {
protected:
    SidebarMenuTest()
    {
        AppSettings::registerDefaults(standard_);
        builder_->addProfile(QStringLiteral("_alice"), QStringLiteral("Alice"), true);
        view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_.setResizeMode(QQuickView::SizeRootObjectToView);
        view_.setColor(QColor(background));
        view_.resize(220, 520);
        view_.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick%0AItem {}")));
        view_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
        QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    }

    // `update`: a version an earlier run found, which the updater restores.
    void open(const std::optional<QString>& update = std::nullopt)
    {
        if (update) {
            standard_.setValue(Updater::availableVersionKey, *update);
            standard_.setValue(Updater::availableBuildKey, QStringLiteral("900"));
        }
        UpdateConfiguration running;
        running.version = QStringLiteral("1.0");
        running.build = QStringLiteral("100");
        running.downloadFolder = path(QStringLiteral("updates"));
        updater_ = std::make_unique<Updater>(standard_, running, clock_, nullptr);
        model_ = std::make_unique<SidebarMenuModel>(router_, *updater_, profiles_, standard_);
        QQuickItem* item =
            makeQuickItem(*view_.engine(), "import QtQuick\nimport Vistrel.App\nSidebarMenu {}",
                          {{QStringLiteral("model"), QVariant::fromValue(model_.get())}}, view_.rootObject());
        ASSERT_TRUE(item);
        item->setSize(QSizeF(220, 520));
        menu_.reset(item);
    }

    QQuickItem* row(const QString& key) const { return findItem(menu_.get(), QStringLiteral("row:") + key); }
    QRectF rect(const QString& key) const
    {
        QQuickItem* found = row(key);
        return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())) : QRectF();
    }
    void moveTo(const QString& key)
    {
        QTest::mouseMove(&view_, rect(key).center().toPoint());
        EXPECT_TRUE(processEventsUntil([&] { return row(key)->property("isHovered").toBool(); }, 3000))
            << key.toStdString();
    }
    void click(const QString& key)
    {
        QTest::mouseClick(&view_, Qt::LeftButton, {}, rect(key).center().toPoint());
    }

    // A point of the row's background right of its title.
    QRgb fill(const QImage& image, const QString& key) const
    {
        const QRectF box = rect(key);
        return image.pixel(int(box.right() - 12), int(box.center().y()));
    }

    // The darkest grey of the row's columns FROM to TO (from its left edge), over its full height.
    int darkest(const QImage& image, const QString& key, int from, int to) const
    {
        const QRect box = rect(key).toRect();
        int found = 255;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left() + from; x < box.left() + to; ++x) {
                found = std::min(found, qGray(image.pixel(x, y)));
            }
        }
        return found;
    }

    QImage screenshot(const QString& name)
    {
        const QImage image = view_.grabWindow();
        image.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/%1.png").arg(name));
        QJsonObject rects;
        for (const char* key : {"discover", "browse", "editor", "playlists", "library", "update",
                                "userProfile", "feedback", "settings"}) {
            const QRectF box = rect(QString::fromUtf8(key));
            if (box.isValid() && row(QString::fromUtf8(key))->isVisible()) {
                rects.insert(QString::fromUtf8(key), QJsonObject{{"x", box.x()},
                                                                 {"y", box.y()},
                                                                 {"width", box.width()},
                                                                 {"height", box.height()}});
            }
        }
        QFile out(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/%1.json").arg(name));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(QJsonDocument(rects).toJson());
        }
        return image;
    }

    Preferences standard_{QStringLiteral("com.norvane.Vistrel")};
    ManualClock clock_;
    Router router_{nullptr};
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<SidebarMenuModel> model_;
    QQuickView view_;
    std::unique_ptr<QQuickItem> menu_;
};

TEST_F(SidebarMenuTest, onlyTheBasePagesRowIsSelected)
{
    open();
    const struct {
        BrowserRoute route;
        const char* selected;
    } cases[] = {
        {BrowserRoute::discover(), "discover"},
        {BrowserRoute::browse(), "browse"},
        {BrowserRoute::editor(), "editor"},
        {BrowserRoute::playlists(), "playlists"},
        {BrowserRoute::library(), "library"},
        {BrowserRoute::feedback(), "feedback"},
        {BrowserRoute::settings(), "settings"},
        {BrowserRoute::userProfile(QStringLiteral("_someone")), "user_profile"},
        {BrowserRoute::newest(), ""},
        {BrowserRoute::search(QStringLiteral("sea")), ""},
    };
    for (const auto& c : cases) {
        router_.navigate(c.route);
        EXPECT_EQ(model_->selectedRow(), QString::fromUtf8(c.selected)) << c.route.name().toStdString();
    }
}

TEST_F(SidebarMenuTest, rowsShowTheirPagesAndOpenThemOnAClick)
{
    open();
    const QStringList top{"Discover", "Browse", "Create", "Playlists", "Library"};
    QStringList titles;
    for (const QVariant& entry : model_->topRows()) {
        titles.append(entry.toMap().value(QStringLiteral("title")).toString());
    }
    EXPECT_EQ(titles, top);
    EXPECT_EQ(model_->topRows().at(2).toMap().value(QStringLiteral("symbol")).toString(),
              QStringLiteral("plus.rectangle"));
    EXPECT_FALSE(row(QStringLiteral("update"))->isVisible());

    for (const char* key : {"browse", "editor", "library", "settings", "discover"}) {
        click(QString::fromUtf8(key));
        EXPECT_EQ(router_.currentBaseRoute().name(), QString::fromUtf8(key));
    }
    router_.push(BrowserRoute::search(QStringLiteral("x")));
    click(QStringLiteral("playlists"));
    EXPECT_EQ(router_.currentBaseRoute(), BrowserRoute::playlists());
    EXPECT_TRUE(router_.browserRoute().isEmpty()) << "a row empties the stack";

    // Without a profile the profile row does nothing; once loaded, it opens the user's own page.
    click(QStringLiteral("userProfile"));
    EXPECT_EQ(router_.currentBaseRoute(), BrowserRoute::playlists());
    awaitTask(profiles_.loadProfile());
    click(QStringLiteral("userProfile"));
    EXPECT_EQ(router_.currentBaseRoute(), BrowserRoute::userProfile(QStringLiteral("_alice")));
}

TEST_F(SidebarMenuTest, theSelectedRowIsFilledAndAHoveredOneHalfSo)
{
    open();
    router_.navigate(BrowserRoute::discover());
    QTest::mouseMove(&view_, QPoint(110, 260));
    const QImage plain = screenshot(QStringLiteral("sidebar"));
    const QRgb selected = fill(plain, QStringLiteral("discover"));
    EXPECT_LT(qGray(selected), qGray(background) - 6) << "the selected row is filled";
    for (const char* other :
         {"browse", "editor", "playlists", "library", "userProfile", "feedback", "settings"}) {
        EXPECT_EQ(fill(plain, QString::fromUtf8(other)), background) << other << " is not filled";
    }

    moveTo(QStringLiteral("browse"));
    const QImage hovered = screenshot(QStringLiteral("sidebar-hover"));
    const int half = qGray(fill(hovered, QStringLiteral("browse")));
    EXPECT_LT(half, qGray(background));
    EXPECT_GT(half, qGray(selected)) << "a hovered row is filled at half the selection's strength";
    moveTo(QStringLiteral("discover"));
    EXPECT_EQ(fill(view_.grabWindow(), QStringLiteral("discover")), selected)
        << "hovering keeps the full fill";
}

TEST_F(SidebarMenuTest, theUpdateRowNamesTheVersionAndIsWarmerInTheLightScheme)
{
    EXPECT_EQ(SidebarMenuModel::updateTitle(QStringLiteral("2.4")), QStringLiteral("Update to 2.4"));
    EXPECT_EQ(SidebarMenuModel::updateTitle(std::nullopt), QStringLiteral("Update Available"));
    open(QStringLiteral("2.4"));
    ASSERT_TRUE(model_->isUpdateAvailable());
    EXPECT_EQ(model_->updateTitle(), QStringLiteral("Update to 2.4"));
    ASSERT_TRUE(row(QStringLiteral("update"))->isVisible());
    const QImage image = screenshot(QStringLiteral("sidebar-update-light"));
    const QRgb warm = fill(image, QStringLiteral("update"));
    EXPECT_GT(qRed(warm), 230);
    EXPECT_LT(qBlue(warm), 120);
    EXPECT_LT(rect(QStringLiteral("update")).bottom(), rect(QStringLiteral("userProfile")).top() + 0.5);
}

TEST_F(SidebarMenuTest, eachTierRingsTheAvatarInItsColours)
{
    open();
    const struct {
        qint64 points;
        const char* name;
    } tiers[] = {{0, "bronze"},      {200, "silver"},   {600, "gold"},
                 {1200, "platinum"}, {3000, "diamond"}, {-1, "negative"}};
    QList<QRgb> seen;
    for (const auto& tier : tiers) {
        standard_.set(AppSettings::profilePoints(), tier.points);
        const QImage image = screenshot(QStringLiteral("sidebar-tier-") + QString::fromUtf8(tier.name));
        QQuickItem* avatar = findItem(row(QStringLiteral("userProfile")), QStringLiteral("avatar"));
        ASSERT_TRUE(avatar);
        const QRectF box = avatar->mapRectToScene(QRectF(0, 0, avatar->width(), avatar->height()));
        // The ring's top, just inside the edge.
        seen.append(image.pixel(int(box.center().x()), int(box.top() + 1)));
    }
    EXPECT_EQ(seen.last(), seen.first()) << "a negative total rings as bronze";
    for (int i = 1; i < 5; ++i) {
        EXPECT_NE(seen[i], seen[i - 1]) << tiers[i].name;
    }
}

TEST_F(SidebarMenuTest, anInactiveWindowDimsTheContentAndKeepsTheFills)
{
    open();
    router_.navigate(BrowserRoute::discover());
    QTest::mouseMove(&view_, QPoint(110, 260));
    view_.requestActivate();
    ASSERT_TRUE(processEventsUntil([&] { return view_.isActive(); }, 3000)) << "the window never became active";
    const QImage active = screenshot(QStringLiteral("sidebar-active"));
    QQuickView other;
    other.resize(100, 100);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(processEventsUntil([&] { return !view_.isActive(); }, 3000)) << "the window stayed active";
    const QImage inactive = screenshot(QStringLiteral("sidebar-inactive"));
    // Icon and title both come out about half-way to the fill (their edges are smoothed, so not exactly).
    const int background = qGray(fill(inactive, QStringLiteral("discover")));
    for (const auto& [from, to] : {std::pair{8, 30}, std::pair{38, 90}}) {
        const int dark = darkest(active, QStringLiteral("discover"), from, to);
        const double dimmed = double(darkest(inactive, QStringLiteral("discover"), from, to) - dark) /
                              double(background - dark);
        EXPECT_GT(dimmed, 0.3) << "columns " << from << "-" << to << " from " << dark;
        EXPECT_LT(dimmed, 0.7) << "columns " << from << "-" << to << " from " << dark;
    }
    EXPECT_EQ(findItem(row(QStringLiteral("discover")), QStringLiteral("rowFill"))->opacity(), 1.0);
    EXPECT_EQ(fill(inactive, QStringLiteral("discover")), fill(active, QStringLiteral("discover")));
}

} // namespace
