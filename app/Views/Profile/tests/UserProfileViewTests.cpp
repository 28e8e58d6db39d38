#include "AnalyticsRecordingTest.h"
#include "Clock.h"
#include "CloudServicesTest.h"
#include "EmbeddedCloudContainer.h"
#include "EventWait.h"
#include "ProfileManager.h"
#include "ProfilePages.h"
#include "QuickItemSearch.h"
#include "ScreenshotRegions.h"
#include "SharedSettings.h"
#include "SubmissionService.h"
#include "TieredAvatarGeometry.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);
const QString alice = QStringLiteral("_alice");

// The profile page in a real window over an embedded cloud where alice is signed in.
class UserProfileViewTest : public CloudServicesTest {
protected:
    UserProfileViewTest()
    {
        AnalyticsRecordingTest::startRecording(suite_);
        engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
        for (const CloudFieldReadRule& rule : EmbeddedCloudContainer::fieldReadRules()) {
            container_->embedded().declareFieldReadRule(rule);
        }
        ProfilePages::install(UserProfileViewModel::Services{
            profiles_, manager_.database(), submissions_, preferences_, cache_, path("caches/ProfileAvatars"),
            [](qint64) {}});
    }
    ~UserProfileViewTest() override { root_.reset(); }

    QQuickItem* show(const QByteArray& qml, QSize size = QSize(1200, 800))
    {
        QQmlComponent component(&engine_);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        root_.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root_) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        root_->setSize(size);
        root_->setParentItem(window_.contentItem());
        window_.setColor(Qt::white);
        window_.resize(size);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
        window_.requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
        return root_.get();
    }

    QQuickItem* named(const QString& name) const { return findVisibleItem(window_.contentItem(), name); }
    QPoint centre(QQuickItem* target) const
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    int calls(const QString& name) const
    {
        const auto operations = container_->faults().operations();
        return int(std::count_if(operations.cbegin(), operations.cend(),
                                 [&](const auto& operation) { return operation.name == name; }));
    }

    Preferences suite_{SharedSettings::suiteName()};
    Preferences preferences_{"com.norvane.Vistrel"};
    UserProfileMigration migration_{manager_, preferences_};
    ProfileManager profiles_{manager_, migration_};
    SubmissionService submissions_{manager_};
    StatsPeriodCache cache_{Clock::system()};
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
};

const QByteArray pageScene = R"(
import QtQuick
import Vistrel.Views
Item {
    property alias page: page
    Column {
        anchors.fill: parent
        Loader { id: bar; width: parent.width; height: 44; sourceComponent: page.toolbarItems }
        UserProfileView { id: page; width: parent.width; height: parent.height - 44; route: ({ id: "userProfile:_alice" }) }
    }
}
)";

TEST_F(UserProfileViewTest, TheOwnerEditsTheProfileInOneSaveOnceTheFetchHasReturned)
{
    builder_->addProfile(alice, "Alice", true);
    signInAvailable(alice);
    awaitTask(profiles_.loadProfile());
    QSemaphore fetches;
    container_->faults().setBeforeCall([&](const QString& name) {
        if (name == "fetch") {
            fetches.acquire();
        }
    });
    // The page shows alice's snapshot from an earlier visit while the fetch waits.
    CachedProfileData snapshot;
    snapshot.displayName = QStringLiteral("Alice");
    preferences_.setValue(ProfileLoader::snapshotKey(alice), snapshot.toJson());

    ASSERT_TRUE(show(pageScene));
    QQuickItem* edit = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (edit = named("editProfileButton")) != nullptr; }, 20000));
    EXPECT_FALSE(edit->isEnabled());
    fetches.release(1000);
    ASSERT_TRUE(processEventsUntil([&] { return edit->isEnabled(); }, 20000));

    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(edit));
    QQuickItem* nameField = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (nameField = named("displayNameField")) != nullptr; }, 20000));
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(nameField));
    ASSERT_TRUE(processEventsUntil([&] { return nameField->hasActiveFocus(); }, 20000));
    QTest::keyClick(&window_, Qt::Key_End);
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(&window_, Qt::Key(Qt::Key_A + i % 26), {}, -1);
    }
    EXPECT_EQ(nameField->property("text").toString().size(), 16);
    saveScreenshot(screenshots, QStringLiteral("profile-edit-sheet-typed"), window_.grabWindow(),
                   {{QStringLiteral("nameField"), nameField->mapRectToScene(QRectF(0, 0, nameField->width(), nameField->height()))}});

    container_->faults().clearOperations();
    const qsizetype eventsBefore = AnalyticsRecordingTest::events().size();
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(named("saveButton")));
    ASSERT_TRUE(processEventsUntil([&] { return named("displayNameField") == nullptr; }, 20000));
    EXPECT_EQ(calls("modify"), 1);
    const QList<RecordingAnalyticsClient::Call> events = AnalyticsRecordingTest::events();
    ASSERT_EQ(events.size(), eventsBefore + 1);
    EXPECT_EQ(events.last().eventType, "profile_edited");
    const QString saved = UserProfileRecord(container_->embedded().fetch(UserProfileRecord::recordID(CloudRecordID{alice})))
                              .displayName()
                              .value_or(QString());
    EXPECT_EQ(saved.size(), 16);
    ASSERT_TRUE(processEventsUntil([&] { return named("headerName")->property("text").toString() == saved; }, 20000));
}

TEST_F(UserProfileViewTest, EachTiersAvatarRingHasItsColours)
{
    const struct {
        int tier;
        const char* name;
    } tiers[] = {{0, "bronze"}, {1, "silver"}, {2, "gold"}, {3, "platinum"}, {4, "diamond"}};
    for (const auto& c : tiers) {
        SCOPED_TRACE(c.name);
        QQuickItem* scene = show(QByteArray(R"(
import QtQuick
import Vistrel.Views
Item {
    TieredAvatarView { objectName: "avatar"; anchors.centerIn: parent; tier: )") +
                                     QByteArray::number(c.tier) + R"(; size: 80; fixedSeconds: 0 }
}
)",
                                 QSize(200, 200));
        ASSERT_TRUE(scene);
        QQuickItem* avatar = named("avatar");
        ASSERT_TRUE(avatar);
        EXPECT_FALSE(avatar->property("animating").toBool()); // fixed time: no frame timer
        QTest::qWait(0);
        const QImage image = window_.grabWindow();
        saveScreenshot(screenshots, QStringLiteral("profile-tier-") + QLatin1String(c.name), image,
                       {{QStringLiteral("avatar"), avatar->mapRectToScene(QRectF(0, 0, avatar->width(), avatar->height()))}});
        // At t = 0 the ring starts at the right: its first colour sits just right of the picture's edge.
        const QList<QColor> ring = ProfileTier::ringColors(ProfileTier::Tier(c.tier));
        const double ringRadius = 40 + 1 + TieredAvatarGeometry::style(ProfileTier::Tier(c.tier)).ringLineWidth / 2;
        const QColor seen = image.pixelColor(QPoint(int(100 + ringRadius), 101));
        EXPECT_NEAR(seen.red(), ring.first().red(), 40) << seen.name().toStdString();
        EXPECT_NEAR(seen.green(), ring.first().green(), 40) << seen.name().toStdString();
        EXPECT_NEAR(seen.blue(), ring.first().blue(), 40) << seen.name().toStdString();
    }
}

} // namespace
