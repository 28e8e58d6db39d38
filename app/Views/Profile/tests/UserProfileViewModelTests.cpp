#include "AppLogger.h"
#include "Clock.h"
#include "CloudServicesTest.h"
#include "EmbeddedCloudContainer.h"
#include "FileSizeLimit.h"
#include "PeriodStatsRecord.h"
#include "Preferences.h"
#include "ProfileLoader.h"
#include "ProfileManager.h"
#include "ProfileStatistics.h"
#include "StandardOutput.h"
#include "SubmissionService.h"
#include "UserProfileViewModel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {

const QString alice = QStringLiteral("_alice");
const QString bob = QStringLiteral("_bob");

class UserProfileViewModelTest : public CloudServicesTest {
protected:
    UserProfileViewModelTest()
    {
        StandardOutput::setSink([this](const QString& line) { printed_.append(line); });
        for (const CloudFieldReadRule& rule : EmbeddedCloudContainer::fieldReadRules()) {
            container_->embedded().declareFieldReadRule(rule);
        }
    }
    ~UserProfileViewModelTest() override
    {
        // A page that closed while its period read ran leaves the read to finish: it ends here, and the
        // reads that waited for it resume, while the cache they use is still alive.
        if (!QTest::qWaitFor([this] { return !cache_.runningRead(); }, 10000)) {
            ADD_FAILURE() << "a period read never ended";
        }
        QTest::qWait(1);
        StandardOutput::setSink({});
    }

    std::unique_ptr<UserProfileViewModel> page(const QString& userId)
    {
        return std::make_unique<UserProfileViewModel>(
            UserProfileViewModel::Services{profiles_, manager_.database(), submissions_, preferences_, cache_,
                                           path("caches/ProfileAvatars"),
                                           [this](qint64 points) { storedPoints_ = points; }},
            userId);
    }

    // Alice public with a picture, two vistrels of hers and a period that counts one of them.
    void seedAlice()
    {
        builder_->addProfile(alice, "Alice", true, {"f1"}, {"l1", "l2"});
        signInAvailable(alice);
        QImage picture(100, 100, QImage::Format_RGB32);
        picture.fill(Qt::red);
        awaitTask(profiles_.uploadAvatar(picture));
        for (const QString& name : {QStringLiteral("v1"), QStringLiteral("v2")}) {
            CloudRecord vistrel(QStringLiteral("Vistrel"), CloudRecordID{name});
            vistrel.setValue("author", CloudValue(CloudReference{CloudRecordID{alice}}));
            container_->embedded().save(vistrel);
        }
        const QString user = container_->embedded().currentUserRecordID().recordName;
        container_->embedded().setAdministratorRecordNames({user});
        PeriodStatsRecord period(QStringLiteral("period-2026-01-01"));
        period.setStats({{"v1", {4, 2}}});
        container_->embedded().save(period.record());
        container_->embedded().setAdministratorRecordNames({});
    }

    // Every fetch waits for one release of `fetches`.
    void holdFetches(QSemaphore& fetches)
    {
        container_->faults().setBeforeCall([&fetches](const QString& name) {
            if (name == "fetch") {
                fetches.acquire();
            }
        });
    }

    std::optional<QJsonObject> snapshot(const QString& userId)
    {
        const QVariant stored = preferences_.value(ProfileLoader::snapshotKey(userId));
        if (!stored.isValid()) {
            return std::nullopt;
        }
        return QJsonDocument::fromJson(stored.toByteArray()).object();
    }

    QString avatarFile(const QString& userId) const { return path("caches/ProfileAvatars/" + userId + ".jpg"); }

    Preferences preferences_{"com.norvane.Vistrel"};
    UserProfileMigration migration_{manager_, preferences_};
    ProfileManager profiles_{manager_, migration_};
    SubmissionService submissions_{manager_};
    StatsPeriodCache cache_{Clock::system()};
    std::optional<qint64> storedPoints_;
    QStringList printed_;
};

TEST_F(UserProfileViewModelTest, aFirstVisitLoadsThenTheSecondShowsTheSnapshotAtOnce)
{
    seedAlice();
    // Each fetch waits until the test has looked at what the page shows before it.
    QSemaphore fetches;
    holdFetches(fetches);
    auto first = page(alice);
    QCoro::Task<> loading = first->loadProfileAndWait();
    EXPECT_TRUE(first->isLoading());
    EXPECT_FALSE(first->hasProfile());
    fetches.release();
    awaitTask(std::move(loading));
    EXPECT_FALSE(first->isLoading());
    EXPECT_FALSE(first->isLoadingStats());
    // 50 × 0 submissions + 10 × 2 likes + 5 × 4 downloads + 2 library + 1 favourite.
    EXPECT_EQ(first->points(), 43);
    EXPECT_EQ(first->statistics().likes, 2);
    EXPECT_TRUE(first->hasAvatar());
    const std::optional<QJsonObject> stored = snapshot(alice);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("points").toInteger(), 43);
    EXPECT_EQ(stored->value("displayName").toString(), "Alice");
    EXPECT_EQ(stored->size(), 8); // no bio, no website
    EXPECT_TRUE(QFile::exists(avatarFile(alice)));
    EXPECT_EQ(storedPoints_, 43);

    auto second = page(alice);
    QCoro::Task<> again = second->loadProfileAndWait();
    EXPECT_FALSE(second->isLoading());
    EXPECT_FALSE(second->isLoadingStats());
    EXPECT_EQ(second->headerDisplayName(), "Alice");
    EXPECT_EQ(second->points(), 43);
    EXPECT_EQ(second->displayPoints()->value(), 43);
    EXPECT_FALSE(second->canEditProfile()); // the snapshot's stand-in
    fetches.release();
    awaitTask(std::move(again));
    EXPECT_TRUE(second->canEditProfile());
}

TEST_F(UserProfileViewModelTest, aSnapshotThatCannotBeWrittenThrowsNothingAndIsLogged)
{
    QStringList lines;
    AppLogger::setSink([&lines](const AppLogger::Entry& entry) { lines.append(entry.line); });
    const auto restore = qScopeGuard([] { AppLogger::setSink({}); });
    ProfileLoader loader(preferences_, path("caches/ProfileAvatars"));
    CachedProfileData data;
    data.displayName = QStringLiteral("Alice");
    {
        const FileSizeLimit full(0);
        EXPECT_NO_THROW(loader.saveCachedProfile(data, alice));
    }
    EXPECT_FALSE(snapshot(alice));
    EXPECT_FALSE(loader.loadCachedProfile(alice));
    EXPECT_EQ(lines.filter(QStringLiteral("ProfileLoader: failed to store the profile snapshot")).size(), 1);
}

TEST_F(UserProfileViewModelTest, thePublicProfilesNumbersComeWithItsFirstPageAfterTheProfile)
{
    seedAlice();
    // The newest period is already known, so the count and the grid's page are the only queries: the
    // page's is held until the test lets it go.
    awaitTask(ProfileStatistics(manager_.database(), cache_).fetchLatestPeriodStats());
    QSemaphore pageQuery;
    const auto releaseAtTheEnd = qScopeGuard([&] { pageQuery.release(10); });
    std::atomic<int> queriesMade = 0;
    std::atomic<bool> profileFetched = false;
    std::atomic<bool> countedBeforeTheProfile = false;
    container_->faults().setBeforeCall([&](const QString& name) {
        if (name == "fetch") {
            profileFetched = true;
        } else if (name == "query") {
            countedBeforeTheProfile = countedBeforeTheProfile || !profileFetched;
            if (++queriesMade == 2) {
                pageQuery.acquire();
            }
        }
    });
    auto view = page(alice);
    QCoro::Task<> loading = view->loadProfileAndWait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->points() == 43; }, 30000));
    EXPECT_TRUE(view->isLoadingStats());
    EXPECT_FALSE(snapshot(alice));
    pageQuery.release();
    awaitTask(std::move(loading));
    EXPECT_FALSE(countedBeforeTheProfile);
    EXPECT_FALSE(view->isLoadingStats());
    EXPECT_FALSE(view->card(UserProfileViewModel::submissions, 0).isEmpty());
    ASSERT_TRUE(snapshot(alice));
    EXPECT_EQ(snapshot(alice)->value("points").toInteger(), 43);
}

TEST_F(UserProfileViewModelTest, anotherUsersPrivateProfileShowsNothingOfItAndAsksNothingMore)
{
    builder_->addProfile(bob, "Bob", false);
    signInAvailable(bob);
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    awaitTask(profiles_.updateBio("Bob's bio"));
    awaitTask(profiles_.uploadAvatar(picture));
    builder_->addProfile(alice, "Alice", true);
    container_->signIn(alice);
    QDir().mkpath(path("caches/ProfileAvatars"));
    ASSERT_TRUE(picture.save(avatarFile(bob), "JPEG"));

    auto view = page(bob);
    container_->faults().clearOperations();
    awaitTask(view->loadProfileAndWait());
    const QList<FaultInjectingCloudDatabase::Operation> operations = container_->faults().operations();
    ASSERT_EQ(operations.size(), 1);
    EXPECT_EQ(operations.first().name, "fetch");
    EXPECT_TRUE(view->hasProfile());
    EXPECT_FALSE(view->isPublic());
    EXPECT_EQ(view->headerDisplayName(), "Vistrel User");
    EXPECT_EQ(view->bio(), "");
    EXPECT_FALSE(view->hasAvatar());
    EXPECT_FALSE(view->isLoadingStats());
    EXPECT_FALSE(view->showsShimmer());
    const std::optional<QJsonObject> stored = snapshot(bob);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->contains("displayName"));
    EXPECT_FALSE(stored->contains("bio"));
    EXPECT_FALSE(stored->value("isPublic").toBool(true));
    EXPECT_EQ(stored->value("points").toInteger(-1), 0);
    // The picture of an earlier public visit stays for the next first visit.
    EXPECT_TRUE(QFile::exists(avatarFile(bob)));
    EXPECT_FALSE(storedPoints_);
}

TEST_F(UserProfileViewModelTest, aFailedFetchShowsItsErrorOnlyWithoutASnapshot)
{
    const struct {
        const char* name;
        bool signedIn;
        bool withSnapshot;
        QString userId;
        QString expectedError;
    } cases[] = {
        {"unavailable, no snapshot", false, false, alice, "iCloud account is not available"},
        {"unavailable, snapshot", false, true, alice, ""},
        {"no record", true, false, QStringLiteral("_nobody"), "Record not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preferences_.removeValue(ProfileLoader::snapshotKey(c.userId));
        if (c.withSnapshot) {
            CachedProfileData data;
            data.displayName = QStringLiteral("Cached");
            data.points = 7;
            preferences_.setValue(ProfileLoader::snapshotKey(c.userId), data.toJson());
        }
        if (c.signedIn) {
            signInAvailable(alice);
        } else {
            signOut();
        }
        auto view = page(c.userId);
        awaitTask(view->loadProfileAndWait());
        EXPECT_EQ(view->error(), c.expectedError);
        EXPECT_EQ(view->hasProfile(), c.withSnapshot);
        EXPECT_FALSE(view->isLoading());
        EXPECT_FALSE(view->isLoadingStats());
    }
}

TEST_F(UserProfileViewModelTest, anIncompleteResultLeavesTheStoredNumbers)
{
    builder_->addProfile(alice, "Alice", true);
    signInAvailable(alice);
    CloudRecord vistrel(QStringLiteral("Vistrel"), CloudRecordID{"v1"});
    vistrel.setValue("author", CloudValue(CloudReference{CloudRecordID{alice}}));
    container_->embedded().save(vistrel);
    CachedProfileData data;
    data.points = 900;
    preferences_.setValue(ProfileLoader::snapshotKey(alice), data.toJson());
    awaitTask(profiles_.loadProfile());

    // The period cannot be read.
    const QString user = container_->embedded().currentUserRecordID().recordName;
    container_->embedded().setAdministratorRecordNames({user});
    PeriodStatsRecord period(QStringLiteral("period-2026-01-01"));
    period.setData(QByteArray("not a deflate stream"));
    container_->embedded().save(period.record());
    auto view = page(alice);
    awaitTask(view->loadProfileAndWait());
    EXPECT_FALSE(view->statistics().complete);
    EXPECT_EQ(view->points(), 0); // shown: the fallback
    EXPECT_EQ(snapshot(alice)->value("points").toInteger(), 900);
    EXPECT_FALSE(storedPoints_);
}

TEST_F(UserProfileViewModelTest, tabsAndTheCompactHeaderFollowTheirRules)
{
    seedAlice();
    awaitTask(profiles_.loadProfile());
    auto own = page(alice);
    EXPECT_EQ(own->visibleTabs(), (QStringList{"Submissions", "Favorites", "My Uploads"}));
    auto visitor = page(bob);
    EXPECT_EQ(visitor->visibleTabs(), (QStringList{"Submissions", "Favorites"}));

    awaitTask(own->loadProfileAndWait());
    const struct {
        double offset;
        bool shown;
    } offsets[] = {{121, true}, {120, false}, {120.5, true}, {0, false}};
    for (const auto& c : offsets) {
        own->scrolled(c.offset);
        EXPECT_EQ(own->compactHeaderVisible(), c.shown) << c.offset;
    }
    own->scrolled(500);
    own->setSelectedTab(UserProfileViewModel::favorites);
    EXPECT_FALSE(own->showToolbarProfile());

    // Without a display name the compact header never shows.
    awaitTask(profiles_.updateDisplayName(""));
    auto nameless = page(alice);
    awaitTask(nameless->loadProfileAndWait());
    nameless->scrolled(500);
    EXPECT_TRUE(nameless->showToolbarProfile());
    EXPECT_FALSE(nameless->compactHeaderVisible());
}

} // namespace
