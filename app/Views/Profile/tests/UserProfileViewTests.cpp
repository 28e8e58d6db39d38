#include "AnalyticsRecordingTest.h"
#include "Appearance.h"
#include "AvatarRingShapes.h"
#include "CatalogManager.h"
#include "Clock.h"
#include "CloudServicesTest.h"
#include "DataStore.h"
#include "EditProfileModel.h"
#include "EmbeddedCloudContainer.h"
#include "EventWait.h"
#include "PeriodStatsRecord.h"
#include "ProfileManager.h"
#include "ProfilePages.h"
#include "PublishedVistrels.h"
#include "QuickItemSearch.h"
#include "RejectionReason.h"
#include "ScreenshotRegions.h"
#include "SharedSettings.h"
#include "SubmissionBadge.h"
#include "SubmissionService.h"
#include "TextStyles.h"
#include "TieredAvatarGeometry.h"
#include "VistrelThumbnailStore.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);
const QString alice = QStringLiteral("_alice");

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
            [](qint64) {}, {}, [this](const VistrelRecord& vistrel) { opened_.append(vistrel.recordID().recordName); }});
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
    QStringList addPublished(const QString& prefix, int count)
    {
        return savePublishedVistrels(container_->embedded(), prefix, count, alice);
    }
    // Turns the mouse wheel over `at` until `done` holds, as a user scrolls a page down.
    bool wheelDownUntil(QPoint at, const std::function<bool()>& done)
    {
        for (int step = 0; step < 60 && !done(); ++step) {
            QWheelEvent wheel(at, window_.mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase,
                              false);
            // Flickable tells the notches of one turn apart by their times.
            wheelTime_ += 100;
            wheel.setTimestamp(wheelTime_);
            QCoreApplication::sendEvent(&window_, &wheel);
            processEventsUntil(done, 100);
        }
        return processEventsUntil(done, 20000);
    }
    // The window as it is now, with the bounds of the named items that are shown.
    void shoot(const QString& name, const QStringList& regions)
    {
        QMap<QString, QRectF> bounds;
        for (const QString& region : regions) {
            if (QQuickItem* item = named(region)) {
                bounds.insert(region, boundsInScene(item));
            } else {
                ADD_FAILURE() << "no " << region.toStdString() << " in " << name.toStdString();
            }
        }
        EXPECT_TRUE(saveScreenshot(screenshots, name, window_.grabWindow(), bounds));
    }
    // Alice, signed in, on her own page once its fetch has returned: its enabled "Edit Profile" button.
    QQuickItem* aliceOnHerOwnPage()
    {
        builder_->addProfile(alice, "Alice", true);
        signInAvailable(alice);
        awaitTask(profiles_.loadProfile());
        QQuickItem* edit = nullptr;
        const bool shown =
            show(pageScene) != nullptr &&
            processEventsUntil([&] { return (edit = named("editProfileButton")) && edit->isEnabled(); },
                               20000);
        return shown ? edit : nullptr;
    }
    // A press on an empty part of the toolbar, which closes an open popover.
    void closePopupsFromOutside() { QTest::mouseClick(&window_, Qt::LeftButton, {}, QPoint(20, 20)); }
    // A page of `user` at the screenshots' size, the avatar's time fixed.
    bool showPage(const QString& user)
    {
        return show(QByteArray(pageScene).replace("userProfile:_alice", ("userProfile:" + user).toUtf8())
                        .replace("route:", "avatarSeconds: 0; route:"),
                    QSize(1600, 1000)) != nullptr;
    }
    // A public profile of `user` with a picture, `count` loops and a period that counts some of them.
    void seedPublic(const QString& user, const QString& name, int count)
    {
        builder_->addProfile(user, name, true, {}, {});
        QImage picture(160, 160, QImage::Format_RGB32);
        picture.fill(QColor(0x3D, 0x5A, 0x80));
        const QString file = path(user + ".jpg");
        ASSERT_TRUE(picture.save(file, "JPEG"));
        const QString acting = container_->embedded().currentUserRecordID().recordName;
        container_->embedded().setCurrentUserRecordName(user);
        UserProfileRecord profile(container_->embedded().fetch(UserProfileRecord::recordID(CloudRecordID{user})));
        profile.setBio(QStringLiteral("Loops of light and water"));
        profile.setSubmissionCount(count);
        profile.setAvatarLarge(CloudAsset::fromLocalFile(file));
        container_->embedded().save(profile.record());
        const QStringList loops = savePublishedVistrels(container_->embedded(), user + "-loop", count, user);
        container_->embedded().setAdministratorRecordNames({user});
        PeriodStatsRecord period(QStringLiteral("period-2026-12-20"));
        QHash<QString, VistrelStats> stats;
        for (int i = 0; i < loops.size(); ++i) {
            stats.insert(loops[i], VistrelStats{qint64(3 * i), qint64(i)});
        }
        period.setStats(stats);
        container_->embedded().save(period.record());
        container_->embedded().setAdministratorRecordNames({});
        container_->embedded().setCurrentUserRecordName(acting);
    }
    // The open page's view model, once the page has one.
    UserProfileViewModel* pageModel() const
    {
        QObject* page = root_ ? root_->property("page").value<QObject*>() : nullptr;
        return page ? page->property("model").value<UserProfileViewModel*>() : nullptr;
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
    QStringList opened_; // the vistrels whose detail pages were pushed
    quint64 wheelTime_ = 0;
};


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

TEST_F(UserProfileViewTest, ScrollingPastTheHeaderShowsTheCompactHeaderAndACardOpensItsPage)
{
    builder_->addProfile(alice, "Alice", true);
    signInAvailable(alice);
    awaitTask(profiles_.loadProfile());
    const QStringList published = addPublished("alice-loop", 40);

    ASSERT_TRUE(show(pageScene));
    UserProfileViewModel* model = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (model = pageModel()) && !model->isLoadingStats(); }, 20000));
    // The top left card once the header has settled (the statistics are in); cards saved together
    // share their date, so which one it is is the store's choice.
    QQuickItem* first = nullptr;
    QString firstName;
    ASSERT_TRUE(processEventsUntil([&] {
        for (const QString& name : published) {
            QQuickItem* card = named("card " + name);
            if (card && (!first || boundsInScene(card).top() < boundsInScene(first).top() ||
                         (boundsInScene(card).top() == boundsInScene(first).top() &&
                          boundsInScene(card).left() < boundsInScene(first).left()))) {
                first = card;
                firstName = name;
            }
        }
        return first != nullptr;
    }, 20000));
    EXPECT_FALSE(model->compactHeaderVisible());
    EXPECT_EQ(named("compactName"), nullptr);

    // The card under the pointer is drawn promoted, and takes the click from there. A pointer that came
    // before the grid published its cards' frames is only seen at its next move.
    const auto promoted = [&] { return named("promoted " + firstName) != nullptr; };
    for (int move = 0; move < 40 && !promoted(); ++move) {
        QTest::mouseMove(&window_, centre(first) + QPoint(move % 2, 0));
        processEventsUntil(promoted, 500);
    }
    ASSERT_TRUE(promoted());
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(first));
    ASSERT_TRUE(processEventsUntil([&] { return !opened_.isEmpty(); }, 20000));
    QTest::qWait(200); // a second push would come from the same click's events
    EXPECT_EQ(opened_, QStringList{firstName});

    QQuickItem* grid = named("submissionsGrid");
    ASSERT_TRUE(grid);
    // Both grids hand the catalog card's menu to their promotion layer.
    for (const char* name : {"submissionsGrid", "favoritesGrid"}) {
        QQuickItem* tabGrid = root_->findChild<QQuickItem*>(QString::fromLatin1(name));
        ASSERT_TRUE(tabGrid) << name;
        EXPECT_TRUE(tabGrid->property("contextMenu").value<QJSValue>().isCallable()) << name;
    }
    ASSERT_TRUE(wheelDownUntil(centre(grid), [&] { return model->compactHeaderVisible(); }));
    QQuickItem* compact = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (compact = named("compactName")) != nullptr; }, 20000));

    // Another tab starts at its top, where the large header shows again.
    QQuickItem* picker = named("tabPicker");
    ASSERT_TRUE(picker);
    QQuickItem* favoritesTab = findVisibleText(picker, "Favorites");
    ASSERT_TRUE(favoritesTab);
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(favoritesTab));
    ASSERT_TRUE(processEventsUntil([&] { return model->selectedTab() == UserProfileViewModel::favorites; }, 20000));
    ASSERT_TRUE(processEventsUntil([&] { return named("compactName") == nullptr; }, 20000));
    EXPECT_FALSE(model->compactHeaderVisible());
}

TEST_F(UserProfileViewTest, CancelDuringASaveClosesTheSheetAndTheSaveEndsWhole)
{
    QQuickItem* const edit = aliceOnHerOwnPage();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(edit));
    QQuickItem* bioField = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (bioField = named("bioField")) != nullptr; }, 20000));
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(bioField));
    ASSERT_TRUE(processEventsUntil([&] { return bioField->hasActiveFocus(); }, 20000));
    for (const char c : std::string_view("Night rivers")) {
        QTest::keyClick(&window_, c);
    }

    QSemaphore saves;
    container_->faults().setBeforeCall([&](const QString& name) {
        if (name == "modify") {
            saves.acquire();
        }
    });
    container_->faults().clearOperations();
    const qsizetype eventsBefore = AnalyticsRecordingTest::events().size();
    QQuickItem* save = named("saveButton");
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(save));
    ASSERT_TRUE(processEventsUntil([&] { return save->property("text").toString() == "Saving..."; }, 20000));
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(named("cancelButton")));
    ASSERT_TRUE(processEventsUntil([&] { return named("bioField") == nullptr; }, 20000));
    // Nothing is stored while the write waits, and reopening shows the save still running.
    EXPECT_EQ(UserProfileRecord(container_->embedded().fetch(UserProfileRecord::recordID(CloudRecordID{alice}))).bio(),
              std::nullopt);
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(edit));
    ASSERT_TRUE(processEventsUntil([&] { return named("saveButton") != nullptr; }, 20000));
    EXPECT_EQ(named("saveButton")->property("text").toString(), "Saving...");
    EXPECT_FALSE(named("saveButton")->isEnabled());
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(named("cancelButton")));
    ASSERT_TRUE(processEventsUntil([&] { return named("saveButton") == nullptr; }, 20000));

    saves.release(1000);
    ASSERT_TRUE(processEventsUntil([&] { return !pageModel()->editModel()->isSaving(); }, 20000));
    EXPECT_EQ(calls("modify"), 1);
    const UserProfileRecord stored(container_->embedded().fetch(UserProfileRecord::recordID(CloudRecordID{alice})));
    EXPECT_EQ(stored.bio(), QStringLiteral("Night rivers"));
    EXPECT_EQ(stored.displayName(), QStringLiteral("Alice"));
    const QList<RecordingAnalyticsClient::Call> events = AnalyticsRecordingTest::events();
    ASSERT_EQ(events.size(), eventsBefore + 1);
    EXPECT_EQ(events.last().eventType, "profile_edited");
    EXPECT_EQ(named("bioField"), nullptr); // the ended save leaves the sheet closed
    ASSERT_TRUE(processEventsUntil([&] { return named("headerBio") && named("headerBio")->property("text") == "Night rivers"; }, 20000));
}

TEST_F(UserProfileViewTest, EditProfileOpensWithTheCurrentValuesAfterAnEarlierOpeningCutLongTexts)
{
    QQuickItem* const edit = aliceOnHerOwnPage();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(edit));
    QQuickItem* nameField = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (nameField = named("displayNameField")) != nullptr; }, 20000));
    EXPECT_EQ(nameField->property("text").toString(), "Alice");
    // Past both limits, so that both fields are cut, then cancelled: nothing is stored.
    const struct {
        const char* field;
        int limit;
    } fields[] = {{"displayNameField", 16}, {"bioField", 48}};
    for (const auto& f : fields) {
        QQuickItem* field = named(f.field);
        QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(field));
        ASSERT_TRUE(processEventsUntil([&] { return field->hasActiveFocus(); }, 20000));
        QTest::keyClick(&window_, Qt::Key_End);
        for (int i = 0; i < f.limit + 4; ++i) {
            QTest::keyClick(&window_, Qt::Key(Qt::Key_A + i % 26), {}, -1);
        }
        EXPECT_EQ(field->property("text").toString().size(), f.limit) << f.field;
    }
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(named("cancelButton")));
    ASSERT_TRUE(processEventsUntil([&] { return named("displayNameField") == nullptr; }, 20000));

    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(edit));
    ASSERT_TRUE(
        processEventsUntil([&] { return (nameField = named("displayNameField")) != nullptr; }, 20000));
    EXPECT_EQ(nameField->property("text").toString(), "Alice");
    EXPECT_EQ(named("bioField")->property("text").toString(), "");
}

TEST_F(UserProfileViewTest, ScreenshotsOfAnotherUsersPublicPage)
{
    seedPublic("_dana", "Dana", 60);
    builder_->addProfile(alice, "Alice", true);
    signInAvailable(alice);
    awaitTask(profiles_.loadProfile());
    ASSERT_TRUE(showPage("_dana"));
    UserProfileViewModel* model = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (model = pageModel()) && !model->isLoadingStats(); }, 20000));
    // Cards saved together share their date, so which of them the viewport shows is the store's choice.
    const auto cardShown = [&] {
        for (int i = 0; i < 60; ++i) {
            if (named(QStringLiteral("card _dana-loop-%1").arg(i, 3, 10, QLatin1Char('0')))) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(processEventsUntil(cardShown, 20000));
    // The counters have counted up.
    ASSERT_TRUE(processEventsUntil([&] { return model->displayPoints()->value() == model->displayPoints()->target(); }, 20000));
    EXPECT_EQ(named("editProfileButton"), nullptr);
    // The tier's tint over the material, faint.
    ASSERT_TRUE(processEventsUntil(
        [&] { return named("headerAurora") && qFuzzyCompare(named("headerAurora")->opacity(), 0.1); },
        20000));
    shoot("profile-public",
          {"headerName", "tieredAvatar", "tierBadge", "pointsBlock", "headerBackground", "tabPicker"});
    {
        const auto light = qScopeGuard([] { Appearance::shared().forceDark(std::nullopt); });
        Appearance::shared().forceDark(true);
        ASSERT_TRUE(processEventsUntil(
            [&] { return named("headerMaterial")->property("color").value<QColor>().lightness() < 128; },
            20000));
        QTest::qWait(300); // the window's next frame
        shoot("profile-public-dark", {"headerName", "tierBadge", "pointsBlock", "headerBackground"});
    }

    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(named("pointsInfoButton")));
    ASSERT_TRUE(processEventsUntil([&] { return named("pointsPopoverContent") != nullptr; }, 20000));
    QTest::qWait(400); // the popover's opening transition
    shoot("profile-points-popover", {"pointsPopoverContent", "pointsInfoButton"});
    closePopupsFromOutside();
    ASSERT_TRUE(processEventsUntil([&] { return named("pointsPopoverContent") == nullptr; }, 20000));

    QQuickItem* grid = named("submissionsGrid");
    ASSERT_TRUE(wheelDownUntil(centre(grid), [&] { return named("compactName") != nullptr; }));
    QTest::qWait(600); // the wheel's glide comes to rest
    shoot("profile-compact-header", {"compactName", "tabPicker", "submissionsGrid"});

    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(findVisibleText(named("tabPicker"), "Favorites")));
    ASSERT_TRUE(processEventsUntil([&] { return named("favoritesGrid") != nullptr && named("compactName") == nullptr; }, 20000));
    QTest::qWait(400);
    shoot("profile-favorites", {"favoritesGrid", "tabPicker"});
}

TEST_F(UserProfileViewTest, ScreenshotsOfTheOwnPageUploadsAndEditSheet)
{
    seedPublic(alice, "Alice", 12);
    signInAvailable(alice);
    awaitTask(profiles_.loadProfile());
    const struct {
        SubmissionStatus status;
        std::optional<RejectionReason> reason;
    } kinds[] = {{SubmissionStatus::pending, {}},
                 {SubmissionStatus::approved, {}},
                 {SubmissionStatus::rejected, RejectionReason::fileQuality},
                 {SubmissionStatus::cancelled, {}}};
    int index = 0;
    for (const auto& kind : kinds) {
        SubmissionRecord submission = builder_->addSubmission(alice, kind.status, QStringLiteral("sum%1").arg(index++));
        if (kind.reason) {
            submission.setRejectionReason(toRaw(*kind.reason));
        }
        submission.setThumbnail(
            CloudReference{CloudRecordID{submission.recordID().recordName + "-thumbnail"}});
        container_->embedded().save(submission.record());
    }
    ASSERT_TRUE(showPage(alice));
    UserProfileViewModel* model = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (model = pageModel()) && !model->isLoadingStats() && model->canEditProfile(); }, 20000));
    ASSERT_TRUE(processEventsUntil([&] { return model->displayPoints()->value() == model->displayPoints()->target(); }, 20000));
    shoot("profile-own", {"headerName", "tieredAvatar", "editProfileButton", "tabPicker"});

    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(findVisibleText(named("tabPicker"), "My Uploads")));
    ASSERT_TRUE(processEventsUntil([&] { return findVisibleItems(window_.contentItem(), "statusText").size() == 4; }, 20000));
    // Each upload's card shows its submission's thumbnail.
    QStringList thumbnails;
    for (const QQuickItem* card : findVisibleItems(window_.contentItem(), "uploadCard")) {
        thumbnails.append(card->property("thumbnail").toUrl().toString());
    }
    EXPECT_EQ(thumbnails.size(), 4);
    for (const QString& thumbnail : std::as_const(thumbnails)) {
        EXPECT_TRUE(thumbnail.startsWith("image://vistrelthumb/") && thumbnail.endsWith("-thumbnail"))
            << thumbnail.toStdString();
    }
    // Each badge lies on the material, which blurs the card under it.
    const QList<QQuickItem*> materials = findVisibleItems(window_.contentItem(), "badgeMaterial");
    ASSERT_EQ(materials.size(), 4);
    for (const QQuickItem* material : materials) {
        EXPECT_NE(material->property("backdrop").value<QQuickItem*>(), nullptr);
    }
    QTest::qWait(400);
    shoot("profile-own-uploads", {"uploadsGrid", "reasonButton"});
    {
        const auto light = qScopeGuard([] { Appearance::shared().forceDark(std::nullopt); });
        Appearance::shared().forceDark(true);
        ASSERT_TRUE(processEventsUntil(
            [&] {
                const QList<QQuickItem*> texts = findVisibleItems(window_.contentItem(), "statusText");
                return std::all_of(texts.begin(), texts.end(), [](const QQuickItem* text) {
                    return text->property("color").value<QColor>() ==
                           SubmissionBadge::color(text->property("text").toString().toLower(), true);
                });
            },
            20000));
        shoot("profile-own-uploads-dark", {"uploadsGrid", "reasonButton"});
    }
    // The hidden submissions grid had cards under the badge: it must not take the press.
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(named("reasonButton")));
    ASSERT_TRUE(processEventsUntil([&] { return named("reasonPopoverText") != nullptr; }, 20000));
    QTest::qWait(400);
    shoot("profile-rejection-popover", {"reasonPopoverText", "reasonButton"});
    closePopupsFromOutside();
    ASSERT_TRUE(processEventsUntil([&] { return named("reasonPopoverText") == nullptr; }, 20000));

    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(named("editProfileButton")));
    ASSERT_TRUE(processEventsUntil([&] { return named("displayNameField") != nullptr; }, 20000));
    QTest::qWait(600); // the sheet's rise
    shoot("profile-edit-sheet", {"displayNameField", "bioField", "websiteField", "publicSwitch", "saveButton", "cancelButton"});
    QQuickItem* website = named("websiteField");
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(website));
    ASSERT_TRUE(processEventsUntil([&] { return website->hasActiveFocus(); }, 20000));
    for (const char c : std::string_view("ftp://x")) {
        QTest::keyClick(&window_, c);
    }
    ASSERT_TRUE(processEventsUntil([&] { return named("websiteError") != nullptr; }, 20000));
    EXPECT_FALSE(named("saveButton")->isEnabled());
    shoot("profile-edit-bad-website", {"websiteField", "websiteError", "saveButton"});
}

// Over a white picture: the title in the title-2 size, a biography that wraps to two lines, and the
// remove button's cross on a dark disc that sets it off.
TEST_F(UserProfileViewTest, TheEditSheetWrapsTheBioAndSetsTheRemoveButtonOffALightAvatar)
{
    QQuickItem* const edit = aliceOnHerOwnPage();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(edit));
    ASSERT_TRUE(processEventsUntil([&] { return named("bioField") != nullptr; }, 20000));
    EditProfileModel* editModel = pageModel()->editModel();
    QImage white(320, 320, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(path("white.png")));
    editModel->chooseAvatarFile(QUrl::fromLocalFile(path("white.png")));
    ASSERT_TRUE(
        processEventsUntil([&] { return editModel->hasAvatar() && named("removeAvatarButton"); }, 20000));

    QTest::qWait(600); // the sheet's rise
    shoot("profile-edit-sheet-light-avatar", {"removeAvatarButton", "bioField", "publicSwitch"});
    QQuickItem* title = named("editProfileTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), TextStyles::title2);

    QQuickItem* bio = named("bioField");
    editModel->setBio("short");
    ASSERT_TRUE(processEventsUntil([&] { return bio->property("text") == "short"; }, 20000));
    const qreal oneLine = bio->height();
    editModel->setBio("A biography that is long enough to need a second line");
    ASSERT_TRUE(processEventsUntil([&] { return bio->property("lineCount").toInt() == 2; }, 20000))
        << "lines: " << bio->property("lineCount").toInt();
    ASSERT_TRUE(processEventsUntil([&] { return bio->height() > oneLine * 1.5; }, 20000))
        << oneLine << " then " << bio->height();

    const QImage grab = window_.grabWindow();
    QQuickItem* remove = named("removeAvatarButton");
    const qreal ratio = window_.devicePixelRatio();
    const auto pixel = [&](QPointF local) {
        return QColor(grab.pixel((remove->mapToScene(local) * ratio).toPoint()));
    };
    // Inside the disc, beside the cross: dark over the white picture; the cross itself stays white.
    const QColor disc = pixel(QPointF(remove->width() / 2, 3));
    const QColor cross = pixel(QPointF(remove->width() / 2, remove->height() / 2));
    EXPECT_LT(disc.lightness(), 140) << disc.name().toStdString();
    EXPECT_GT(cross.lightness(), 220) << cross.name().toStdString();
}

// A vistrel just sent in through the submission service, its thumbnail drawn through the application's
// image provider over the catalog cache; the card is disabled, so its top darkens under the badge and
// the pointer never lifts it or shows its title.
TEST_F(UserProfileViewTest, AJustSubmittedUploadDrawsItsThumbnailDarkenedUnderTheBadgeAndNeverHovers)
{
    builder_->addProfile(alice, "Alice", true);
    signInAvailable(alice);
    awaitTask(profiles_.loadProfile());
    DataStore store(DataStore::StorageOption::custom(makeFolder("data")), QStringLiteral("Vistrel"));
    Library library(store);
    CatalogManager catalog(library, profiles_, manager_, nullptr, false);
    VistrelThumbnailStore::shared().installImageProvider(engine_);
    const QColor colour(0x30, 0xB0, 0x70);
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(path("thumbnail.png"), "PNG"));
    ASSERT_TRUE(picture.save(path("large.png"), "PNG"));
    for (const char* clip : {"video.mov", "preview.mov", "large-preview.mov"}) {
        QFile file(path(clip));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("clip") == 4);
    }
    SubmissionRecord submission;
    submission.setTitle("Colour Bars");
    awaitTask(submissions_.submit(submission, path("video.mov"), path("thumbnail.png"), path("large.png"),
                                  path("preview.mov"), path("large-preview.mov"), {}));

    ASSERT_TRUE(showPage(alice));
    QQuickItem* picker = nullptr;
    ASSERT_TRUE(processEventsUntil(
        [&] { return (picker = named("tabPicker")) && findVisibleText(picker, "My Uploads"); }, 20000));
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre(findVisibleText(picker, "My Uploads")));
    QQuickItem* card = nullptr;
    ASSERT_TRUE(processEventsUntil(
        [&] { return (card = named("uploadCard")) && card->property("settled").toBool(); }, 20000));
    EXPECT_EQ(card->property("title").toString(), "Colour Bars");
    const QRectF bounds = boundsInScene(card);
    const auto near = [](QColor seen, QColor expected) {
        return std::abs(seen.red() - expected.red()) <= 24 &&
               std::abs(seen.green() - expected.green()) <= 24 &&
               std::abs(seen.blue() - expected.blue()) <= 24;
    };
    QImage shown;
    const QPoint middle = bounds.center().toPoint();
    const QPoint top(int(bounds.left() + 0.85 * bounds.width()), int(bounds.top() + 0.04 * bounds.height()));
    EXPECT_TRUE(processEventsUntil(
        [&] { return near((shown = window_.grabWindow()).pixelColor(middle), colour); }, 20000))
        << shown.pixelColor(middle).name().toStdString();
    const QColor shaded = shown.pixelColor(top);
    EXPECT_LT(shaded.green(), colour.green() / 2) << shaded.name().toStdString();
    EXPECT_LT(shaded.blue(), colour.blue() / 2) << shaded.name().toStdString();

    for (int move = 0; move < 6; ++move) {
        QTest::mouseMove(&window_, middle + QPoint(move % 2, 0));
        QTest::qWait(100);
    }
    QTest::qWait(500); // a hover's lift and band would have settled by now
    EXPECT_EQ(named("cardTitle"), nullptr);
    EXPECT_FALSE(card->property("isHovered").toBool());
    EXPECT_EQ(card->property("effects").value<QObject*>()->property("hoverAmount").toReal(), 0.0);
    shoot("profile-own-upload-submitted", {"uploadCard", "statusText"});
    const auto light = qScopeGuard([] { Appearance::shared().forceDark(std::nullopt); });
    Appearance::shared().forceDark(true);
    QTest::qWait(400);
    shoot("profile-own-upload-submitted-dark", {"uploadCard", "statusText"});
}

TEST_F(UserProfileViewTest, ScreenshotsOfTheLoadingSnapshotPrivateAndErrorStates)
{
    seedPublic("_dana", "Dana", 6);
    builder_->addProfile("_erin", "Erin", false);
    builder_->addProfile(alice, "Alice", true);
    signInAvailable(alice);
    awaitTask(profiles_.loadProfile());
    QSemaphore fetches;
    std::atomic<bool> holding = true;
    std::atomic<int> waiting = 0;
    container_->faults().setBeforeCall([&](const QString& name) {
        if (holding && name == "fetch") {
            ++waiting;
            fetches.acquire();
            --waiting;
        }
    });

    // A first visit: nothing to show until the fetch returns.
    ASSERT_TRUE(showPage("_dana"));
    ASSERT_TRUE(processEventsUntil([&] { return named("loading") != nullptr; }, 20000));
    EXPECT_GT(waiting, 0);
    shoot("profile-loading", {"loading"});
    holding = false;
    fetches.release(1000);
    ASSERT_TRUE(processEventsUntil([&] { return pageModel() && !pageModel()->isLoading(); }, 20000));
    ASSERT_TRUE(processEventsUntil([&] { return !pageModel()->isLoadingStats(); }, 20000));
    root_.reset();

    // A second visit: the snapshot's name and numbers at once, while the fetch waits.
    fetches.tryAcquire(fetches.available());
    holding = true;
    ASSERT_TRUE(showPage("_dana"));
    ASSERT_TRUE(processEventsUntil([&] { return named("headerName") && named("headerName")->property("text") == "Dana"; }, 20000));
    QTest::qWait(300);
    EXPECT_GT(waiting, 0); // the profile's fetch has not returned
    shoot("profile-snapshot", {"headerName"});
    holding = false;
    fetches.release(1000);
    ASSERT_TRUE(processEventsUntil([&] { return !pageModel()->isLoadingStats(); }, 20000));
    root_.reset();

    ASSERT_TRUE(showPage("_erin"));
    ASSERT_TRUE(processEventsUntil([&] { return named("privateContent") != nullptr; }, 20000));
    EXPECT_EQ(named("headerName")->property("text").toString(), "Vistrel User");
    EXPECT_EQ(named("headerAurora"), nullptr);
    EXPECT_EQ(named("tierBadge"), nullptr);
    shoot("profile-private", {"privateContent", "headerName"});
    root_.reset();

    container_->faults().failRecord(UserProfileRecord::recordID(CloudRecordID{"_gone"}),
                                    CloudError(CloudError::Code::networkUnavailable, "The network is unavailable"));
    ASSERT_TRUE(showPage("_gone"));
    ASSERT_TRUE(processEventsUntil([&] { return named("errorView") != nullptr; }, 20000));
    shoot("profile-error", {"errorView"});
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
        // At t = 0 the ring starts at the right: its first colour sits just right of the picture's edge.
        // Under load the first frames may come before the ring's gradient is filled in.
        const QColor expected = ProfileTier::ringColors(ProfileTier::Tier(c.tier)).first();
        const QPoint ringPoint(int(100 + 40 + 1 + TieredAvatarGeometry::style(ProfileTier::Tier(c.tier)).ringLineWidth / 2), 101);
        QImage image;
        const bool ringShown = processEventsUntil([&] {
            image = window_.grabWindow();
            const QColor seen = image.pixelColor(ringPoint);
            return std::abs(seen.red() - expected.red()) <= 40 && std::abs(seen.green() - expected.green()) <= 40 &&
                   std::abs(seen.blue() - expected.blue()) <= 40;
        }, 20000);
        EXPECT_TRUE(ringShown) << image.pixelColor(ringPoint).name().toStdString() << " for "
                               << expected.name().toStdString();
        // Clockwise: a quarter of the way round, below the picture, the gradient is a quarter along.
        const QColor below = AvatarRingShapes::gradientAt(ProfileTier::ringColors(ProfileTier::Tier(c.tier)), 0.25);
        const QPointF center = avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2));
        const QColor seenBelow = image.pixelColor(
            QPoint(int(center.x()), int(center.y() + 40 + 1 + TieredAvatarGeometry::style(ProfileTier::Tier(c.tier)).ringLineWidth / 2)));
        EXPECT_NEAR(seenBelow.red(), below.red(), 40) << seenBelow.name().toStdString();
        EXPECT_NEAR(seenBelow.green(), below.green(), 40) << seenBelow.name().toStdString();
        EXPECT_NEAR(seenBelow.blue(), below.blue(), 40) << seenBelow.name().toStdString();
        saveScreenshot(screenshots, QStringLiteral("profile-tier-") + QLatin1String(c.name), image,
                       {{QStringLiteral("avatar"), avatar->mapRectToScene(QRectF(0, 0, avatar->width(), avatar->height()))}});
    }
}

TEST_F(UserProfileViewTest, TheAvatarTurnsOnlyWhileShownInAWindowThatIsNotMinimised)
{
    ASSERT_TRUE(show(R"(
import QtQuick
import Vistrel.Views
Item {
    TieredAvatarView { objectName: "avatar"; anchors.centerIn: parent; tier: 4; size: 80 }
}
)",
                     QSize(200, 200)));
    QQuickItem* avatar = named("avatar");
    ASSERT_TRUE(avatar);
    auto* geometry = avatar->property("geometry").value<TieredAvatarGeometry*>();
    ASSERT_TRUE(geometry);
    int frames = 0;
    QObject::connect(&window_, &QQuickWindow::frameSwapped, &window_, [&frames] { ++frames; });
    const auto turnsAndDraws = [&] {
        const double from = geometry->seconds();
        frames = 0;
        return processEventsUntil([&] { return geometry->seconds() != from && frames >= 3; }, 20000);
    };
    // Nothing moves: no time passes on the avatar and, once the frame that showed the change is out, no
    // frame is drawn for half a second. A turning avatar draws in every half second.
    const auto standsStill = [&] {
        for (int attempt = 0; attempt < 20; ++attempt) {
            const double from = geometry->seconds();
            frames = 0;
            QTest::qWait(500);
            if (frames == 0) {
                return geometry->seconds() == from;
            }
        }
        return false;
    };
    EXPECT_TRUE(turnsAndDraws());

    avatar->setVisible(false);
    EXPECT_TRUE(processEventsUntil([&] { return !avatar->property("animating").toBool(); }, 20000));
    EXPECT_TRUE(standsStill());
    avatar->setVisible(true);
    EXPECT_TRUE(turnsAndDraws());

    window_.showMinimized();
    ASSERT_TRUE(processEventsUntil([&] { return window_.visibility() == QWindow::Minimized; }, 20000));
    EXPECT_FALSE(avatar->property("animating").toBool());
    EXPECT_TRUE(standsStill());
    window_.showNormal();
    EXPECT_TRUE(turnsAndDraws());
}

} // namespace
