#include "CloudKitError.h"
#include "CloudServicesTest.h"
#include "Preferences.h"
#include "ProfileManager.h"
#include "ProfileManagerError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>

namespace {

class ProfileManagerTest : public CloudServicesTest {
protected:
    UserProfileRecord stored(const QString& user)
    {
        return UserProfileRecord(
            container_->embedded().fetch(UserProfileRecord::recordID(CloudRecordID{user})));
    }

    static QStringList names(const QList<CloudReference>& references)
    {
        QStringList result;
        for (const CloudReference& reference : references) {
            result.append(reference.recordID.recordName);
        }
        return result;
    }

    Preferences preferences_{"com.norvane.Vistrel"};
    UserProfileMigration migration_{manager_, preferences_};
};

} // namespace

TEST_F(ProfileManagerTest, EditsFromTwoIdentitiesChangeOnlyTheirOwnProfile)
{
    builder_->addProfile("_alice", "Alice", true);
    builder_->addProfile("_bob", "Bob", true);
    signInAvailable("_alice");
    ProfileManager alice(manager_, migration_);
    awaitTask(alice.updateDisplayName("Alice Liddell"));
    awaitTask(alice.updateBio("Down the hole"));

    container_->signIn("_bob");
    ProfileManager bob(manager_, migration_);
    awaitTask(bob.updateDisplayName("Bob"));
    awaitTask(bob.addFavorite("aurora"));

    EXPECT_EQ(stored("_alice").displayName(), "Alice Liddell");
    EXPECT_EQ(stored("_alice").bio(), "Down the hole");
    EXPECT_TRUE(stored("_alice").favorites().isEmpty());
    EXPECT_EQ(stored("_bob").displayName(), "Bob");
    EXPECT_FALSE(stored("_bob").bio());
    EXPECT_EQ(names(stored("_bob").favorites()), QStringList({"aurora"}));

    // Bob's identity cannot write Alice's record, whatever it holds.
    CloudRecord aliceRecord = stored("_alice").record();
    aliceRecord.setValue("displayName", QStringLiteral("Bob was here"));
    EXPECT_THROW(container_->embedded().save(aliceRecord), CloudError);
    EXPECT_EQ(stored("_alice").displayName(), "Alice Liddell");
}

TEST_F(ProfileManagerTest, EmptyTextsRemoveBioAndWebsiteAndOnlyWebAddressesAreKept)
{
    builder_->addProfile("_alice", "Alice", true);
    signInAvailable("_alice");
    ProfileManager profile(manager_, migration_);
    awaitTask(profile.updateWebsite("https://example.org/me"));
    EXPECT_EQ(stored("_alice").website(), "https://example.org/me");
    for (const QString& refused :
         {QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"),
          QStringLiteral("example.org"), QStringLiteral("https://") + QString(2100, 'a')}) {
        EXPECT_THROW(awaitTask(profile.updateWebsite(refused)), ProfileManagerError)
            << refused.left(30).toStdString();
    }
    EXPECT_EQ(stored("_alice").website(), "https://example.org/me");
    awaitTask(profile.updateWebsite(""));
    awaitTask(profile.updateBio(""));
    EXPECT_FALSE(stored("_alice").website());
    EXPECT_FALSE(stored("_alice").bio());
    awaitTask(profile.updateDisplayName(""));
    EXPECT_EQ(stored("_alice").displayName(), "");
}

TEST_F(ProfileManagerTest, AChangedServerRecordIsRefetchedAndTheChangeAppliedAgain)
{
    builder_->addProfile("_alice", "Alice", true);
    signInAvailable("_alice");
    ProfileManager here(manager_, migration_);
    ProfileManager elsewhere(manager_, migration_);
    awaitTask(here.updateDisplayName("Here"));
    awaitTask(elsewhere.updateBio("From elsewhere"));
    awaitTask(here.updateIsPublic(false));
    EXPECT_EQ(stored("_alice").displayName(), "Here");
    EXPECT_EQ(stored("_alice").bio(), "From elsewhere");
    EXPECT_FALSE(stored("_alice").isPublic());
    ASSERT_TRUE(here.profile());
    EXPECT_EQ(here.profile()->bio(), "From elsewhere");
}

TEST_F(ProfileManagerTest, FavouritesMoveByNameAndKeepEntriesThePublishedListLacks)
{
    EXPECT_EQ(ProfileManager::moved({"a", "b", "c", "d"}, {0}, 3), QStringList({"b", "c", "a", "d"}));
    EXPECT_EQ(ProfileManager::moved({"a", "b", "c", "d"}, {0}, 4), QStringList({"b", "c", "d", "a"}));
    builder_->addProfile("_alice", "Alice", true, {"a", "b", "c"});
    signInAvailable("_alice");
    ProfileManager profile(manager_, migration_);
    awaitTask(profile.loadProfile());
    // Another device adds "z" after this one loaded.
    ProfileManager other(manager_, migration_);
    awaitTask(other.addFavorite("z"));
    awaitTask(profile.moveFavorites({0}, 3));
    EXPECT_EQ(profile.favorites(), QStringList({"b", "c", "a"}));
    EXPECT_EQ(names(stored("_alice").favorites()), QStringList({"b", "c", "a", "z"}));
}

TEST_F(ProfileManagerTest, LibraryAndInterestsAreWrittenAndPublished)
{
    builder_->addProfile("_alice", "Alice", true);
    signInAvailable("_alice");
    ProfileManager profile(manager_, migration_);
    awaitTask(profile.addToLibrary("aurora"));
    awaitTask(profile.addToLibrary("aurora"));
    EXPECT_EQ(names(stored("_alice").library()), QStringList({"aurora"}));
    EXPECT_TRUE(profile.isInLibrary("aurora"));
    awaitTask(profile.updateInterests(
        {VistrelInterest::technology, VistrelInterest::cute, VistrelInterest::scifi}));
    EXPECT_EQ(stored("_alice").interests(), QStringList({"cute", "sci-fi", "technology"}));
    EXPECT_EQ(ProfileManager::interests({"cute", "space", "cute"}),
              QSet<VistrelInterest>{VistrelInterest::cute});
}

TEST_F(ProfileManagerTest, AvatarsAreCroppedToFillAndStoredAtTwoSizes)
{
    builder_->addProfile("_alice", "Alice", true);
    signInAvailable("_alice");
    // Left quarter red, middle half green, right quarter blue: the square crop keeps the green.
    QImage source(1000, 500, QImage::Format_RGB32);
    source.fill(Qt::green);
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 250; ++x) {
            source.setPixelColor(x, y, Qt::red);
            source.setPixelColor(999 - x, y, Qt::blue);
        }
    }
    ProfileManager profile(manager_, migration_);
    awaitTask(profile.uploadAvatar(source));
    EXPECT_TRUE(profile.profile()->avatarSmall());
    // A fetched record brings copies of the stored files.
    const UserProfileRecord fetched = awaitTask(profile.fetchProfile(QStringLiteral("_alice")));
    const std::optional<QImage> small = awaitTask(ProfileManager::loadSmallAvatar(fetched));
    const std::optional<QImage> large = awaitTask(ProfileManager::loadLargeAvatar(fetched));
    ASSERT_TRUE(small && large);
    EXPECT_EQ(small->size(), QSize(64, 64));
    EXPECT_EQ(large->size(), QSize(320, 320));
    for (const QPoint point : {QPoint(1, 1), QPoint(62, 32), QPoint(32, 62)}) {
        const QColor color = small->pixelColor(point);
        EXPECT_GT(color.green(), 200) << point.x() << "," << point.y();
        EXPECT_LT(color.red() + color.blue(), 80) << point.x() << "," << point.y();
    }
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"avatar-*"}).isEmpty());
    EXPECT_FALSE(awaitTask(ProfileManager::loadLargeAvatar(UserProfileRecord(CloudRecord("UserProfile")))));
}

TEST_F(ProfileManagerTest, WithoutAnAccountUpdatesFailBeforeAnyCloudCall)
{
    builder_->addProfile("_alice", "Alice", true);
    signOut();
    ProfileManager profile(manager_, migration_);
    container_->faults().clearOperations();
    for (const auto& update : std::initializer_list<std::function<QCoro::Task<>()>>{
             [&] { return profile.updateDisplayName("x"); }, [&] { return profile.loadProfile(); },
             [&] { return profile.addFavorite("a"); }}) {
        try {
            awaitTask(update());
            ADD_FAILURE() << "no error";
        } catch (const CloudKitError& error) {
            EXPECT_EQ(error.errorCase(), CloudKitError::Case::accountNotAvailable);
        }
    }
    EXPECT_TRUE(container_->faults().operations().isEmpty());
    EXPECT_FALSE(profile.isLoading());
}

TEST_F(ProfileManagerTest, AnotherUsersMissingProfileFailsWithTheMappedError)
{
    signInAvailable("_alice");
    ProfileManager profile(manager_, migration_);
    try {
        awaitTask(profile.fetchProfile(QStringLiteral("_nobody")));
        FAIL() << "no error";
    } catch (const CloudKitError& error) {
        EXPECT_EQ(error.errorCase(), CloudKitError::Case::recordNotFound);
    }
    EXPECT_FALSE(profile.profile());
}

TEST_F(ProfileManagerTest, TheMigrationIsPerUserAndKeepsTheFavouritesOrder)
{
    builder_->addLegacyUser("_alice", {"l1", "l2"}, {"f3", "f1", "f2"});
    builder_->addProfile("_alice", "Alice", true, {"f1"}, {"l2"});
    signInAvailable("_alice");
    testing::internal::CaptureStdout();
    awaitTask(migration_.migrateIfNeeded());
    awaitTask(migration_.migrateIfNeeded());
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(output.contains("   - Favorites: 1 → 3"));
    EXPECT_TRUE(output.contains("⏭️ UserProfile migration already completed, skipping"));
    EXPECT_EQ(names(stored("_alice").favorites()), QStringList({"f1", "f3", "f2"}));
    EXPECT_EQ(names(stored("_alice").library()), QStringList({"l2", "l1"}));
    EXPECT_TRUE(migration_.isMigrationCompleted("_alice"));

    // Another user signing in on this machine gets a profile of their own.
    builder_->addLegacyUser("_bob", {"b1"}, {});
    container_->signIn("_bob");
    EXPECT_FALSE(migration_.isMigrationCompleted("_bob"));
    ProfileManager bob(manager_, migration_);
    awaitTask(bob.loadProfile());
    EXPECT_EQ(names(stored("_bob").library()), QStringList({"b1"}));
    EXPECT_TRUE(stored("_bob").isPublic());
}

TEST_F(ProfileManagerTest, AProfileRemovedBeforeTheMergeIsSavedIsCreatedAnewFromTheLegacyLists)
{
    builder_->addLegacyUser("_alice", {"l1", "l1", "l2"}, {"f1"});
    builder_->addProfile("_alice", "Alice", true, {}, {"l2"});
    signInAvailable("_alice");
    const CloudRecordID profileID = UserProfileRecord::recordID(CloudRecordID{"_alice"});
    bool removed = false;
    container_->faults().setBeforeCall([&](const QString& name) {
        if (name == "modify" && !std::exchange(removed, true)) {
            container_->embedded().deleteRecord(profileID);
        }
    });
    container_->faults().clearOperations();
    testing::internal::CaptureStdout();
    awaitTask(migration_.migrateIfNeeded());
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    container_->faults().setBeforeCall({});

    EXPECT_TRUE(output.contains("🔄 Found new items from Users record, merging..."));
    EXPECT_TRUE(output.contains("🔄 UserProfile doesn't exist, creating from Users record..."));
    EXPECT_TRUE(output.contains("✅ UserProfile created successfully!"));
    EXPECT_TRUE(migration_.isMigrationCompleted("_alice"));
    // The legacy lists as they were read, duplicates and order kept; the removed profile is not read again.
    EXPECT_EQ(names(stored("_alice").library()), QStringList({"l1", "l1", "l2"}));
    EXPECT_EQ(names(stored("_alice").favorites()), QStringList({"f1"}));
    QStringList calls;
    for (const FaultInjectingCloudDatabase::Operation& operation : container_->faults().operations()) {
        calls.append(operation.name);
    }
    EXPECT_EQ(calls, QStringList({"fetch", "fetch", "modify", "modify"}))
        << "the legacy record, the profile, the merge, the creation";
}

TEST_F(ProfileManagerTest, OverlappingMigrationsShareOneRun)
{
    signInAvailable("_alice");
    // The first run's database calls wait until the second run has started: on a busy machine their answers
    // could otherwise be in before the first run awaits them, and it would finish before the second began.
    std::atomic<bool> secondStarted = false;
    container_->faults().setBeforeCall([&](const QString&) {
        const QDeadlineTimer bound(5000);
        while (!secondStarted && !bound.hasExpired()) {
            QThread::msleep(1);
        }
    });
    testing::internal::CaptureStdout();
    auto first = migration_.migrateIfNeeded();
    auto second = migration_.migrateIfNeeded();
    secondStarted = true;
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(output.count("🔄 Starting UserProfile migration"), 1);
    EXPECT_TRUE(output.contains("⏳ Migration already in progress, waiting..."));
    EXPECT_TRUE(awaitTask(migration_.profileExists()));
}

TEST_F(ProfileManagerTest, EveryCallerOfARunGetsThatRunsOutcomeThoughAnotherStartsAsItEnds)
{
    signInAvailable("_alice");
    // The legacy record cannot be read: every run fails.
    container_->faults().failRecord(CloudRecordID{"_alice"},
                                    CloudError(CloudError::Code::networkFailure, "offline"));
    std::atomic<bool> secondStarted = false;
    container_->faults().setBeforeCall([&](const QString&) {
        const QDeadlineTimer bound(5000);
        while (!secondStarted && !bound.hasExpired()) {
            QThread::msleep(1);
        }
    });
    // A caller arriving just as the first run ends, before its callers have resumed.
    std::optional<QCoro::Task<>> third;
    QObject::connect(
        &migration_, &UserProfileMigration::migrationFinished, &migration_,
        [&] {
            if (!third) {
                third.emplace(migration_.migrateIfNeeded());
            }
        },
        Qt::DirectConnection);
    const auto fails = [](QCoro::Task<> task) {
        try {
            awaitTask(std::move(task));
            return false;
        } catch (const CloudError&) {
            return true;
        }
    };
    testing::internal::CaptureStdout();
    auto first = migration_.migrateIfNeeded();
    auto second = migration_.migrateIfNeeded();
    secondStarted = true;
    const bool firstFailed = fails(std::move(first));
    const bool secondFailed = fails(std::move(second));
    const bool thirdFailed = third && fails(std::move(*third));
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(firstFailed);
    EXPECT_TRUE(secondFailed) << "the waiting caller shares the failed run";
    ASSERT_TRUE(third.has_value());
    EXPECT_TRUE(thirdFailed);
    EXPECT_EQ(output.count("🔄 Starting UserProfile migration"), 2);
    EXPECT_EQ(output.count("⏳ Migration already in progress, waiting..."), 1);
    EXPECT_FALSE(migration_.isMigrationCompleted("_alice"));
}

namespace {

QImage filled(QColor color)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QStringList avatarFolders()
{
    return QDir(QDir::tempPath()).entryList({"avatar-*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
}

int modifyCalls(const QList<FaultInjectingCloudDatabase::Operation>& operations)
{
    return int(std::count_if(operations.cbegin(), operations.cend(),
                             [](const auto& operation) { return operation.name == "modify"; }));
}

} // namespace

TEST_F(ProfileManagerTest, AnEditWritesEveryValueInOneSaveWithEmptyTextsKept)
{
    builder_->addProfile("_alice", "Alice", true);
    signInAvailable("_alice");
    ProfileManager profile(manager_, migration_);
    awaitTask(profile.updateBio("Old bio"));
    container_->faults().clearOperations();

    awaitTask(profile.applyProfileEdits({"", "", "", ProfileEdits::Avatar::keep, {}, false}));
    EXPECT_EQ(modifyCalls(container_->faults().operations()), 1);
    const UserProfileRecord saved = stored("_alice");
    EXPECT_EQ(saved.displayName(), "");
    EXPECT_EQ(saved.bio(), "");
    EXPECT_EQ(saved.website(), "");
    EXPECT_FALSE(saved.isPublic());
    ASSERT_TRUE(profile.profile());
    EXPECT_EQ(profile.profile()->displayName(), "");
}

TEST_F(ProfileManagerTest, AnEditWritesTheAvatarOnlyWhenItReplacesOrRemovesIt)
{
    builder_->addProfile("_alice", "Alice", true);
    signInAvailable("_alice");
    ProfileManager profile(manager_, migration_);
    awaitTask(profile.uploadAvatar(filled(Qt::red)));
    const auto smallColour = [&]() -> std::optional<QColor> {
        const UserProfileRecord fetched = awaitTask(profile.fetchProfile(QStringLiteral("_alice")));
        const std::optional<QImage> small = awaitTask(ProfileManager::loadSmallAvatar(fetched));
        const std::optional<QImage> large = awaitTask(ProfileManager::loadLargeAvatar(fetched));
        EXPECT_EQ(small.has_value(), large.has_value());
        if (!small) {
            return std::nullopt;
        }
        return small->pixelColor(32, 32);
    };
    ASSERT_TRUE(smallColour());

    // The folder of the new files exists only for the save, and only its owner enters it.
    QList<QFileDevice::Permissions> folderPermissions;
    container_->faults().setBeforeCall([&](const QString& name) {
        if (name == "modify") {
            for (const QString& folder : avatarFolders()) {
                folderPermissions << QFileInfo(QDir(QDir::tempPath()).filePath(folder)).permissions();
            }
        }
    });
    const struct {
        const char* name;
        ProfileEdits::Avatar avatar;
        QImage image;
        std::optional<QColor> expected; // the stored small avatar's centre, or none
    } cases[] = {
        {"keep", ProfileEdits::Avatar::keep, filled(Qt::green), QColor(Qt::red)},
        {"replace", ProfileEdits::Avatar::replace, filled(Qt::blue), QColor(Qt::blue)},
        {"remove", ProfileEdits::Avatar::remove, filled(Qt::green), std::nullopt},
        {"replace after removal", ProfileEdits::Avatar::replace, filled(Qt::green), QColor(Qt::green)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folderPermissions.clear();
        awaitTask(profile.applyProfileEdits({"Alice", "", "", c.avatar, c.image, true}));
        const std::optional<QColor> colour = smallColour();
        ASSERT_EQ(colour.has_value(), c.expected.has_value());
        if (colour) {
            // JPEG: near the colour, not exactly it.
            EXPECT_NEAR(colour->red(), c.expected->red(), 12);
            EXPECT_NEAR(colour->green(), c.expected->green(), 12);
            EXPECT_NEAR(colour->blue(), c.expected->blue(), 12);
        }
        EXPECT_EQ(folderPermissions.size(), c.avatar == ProfileEdits::Avatar::replace ? 1 : 0);
        for (const QFileDevice::Permissions permissions : folderPermissions) {
            EXPECT_EQ(permissions & 0x0077, 0) << std::hex << int(permissions);
        }
        EXPECT_TRUE(avatarFolders().isEmpty());
    }
}

TEST_F(ProfileManagerTest, AnEditThatCannotBeSavedWritesNothingAndLeavesNoFiles)
{
    builder_->addProfile("_alice", "Alice", true);
    signInAvailable("_alice");
    ProfileManager profile(manager_, migration_);
    awaitTask(profile.loadProfile());
    container_->faults().clearOperations();
    for (const QString& website : {QStringLiteral("javascript:x"), QStringLiteral("ftp://x"),
                                   QStringLiteral("https://"), QStringLiteral("example.org")}) {
        SCOPED_TRACE(website.toStdString());
        EXPECT_THROW(awaitTask(profile.applyProfileEdits(
                         {"Mallory", "", website, ProfileEdits::Avatar::replace, filled(Qt::blue), true})),
                     ProfileManagerError);
    }
    EXPECT_TRUE(container_->faults().operations().isEmpty());

    container_->faults().failSave(UserProfileRecord::recordID(CloudRecordID{"_alice"}),
                                  CloudError(CloudError::Code::networkFailure, "offline"));
    EXPECT_THROW(awaitTask(profile.applyProfileEdits(
                     {"Mallory", "", "", ProfileEdits::Avatar::replace, filled(Qt::blue), true})),
                 CloudError);
    EXPECT_TRUE(avatarFolders().isEmpty());
    EXPECT_EQ(stored("_alice").displayName(), "Alice");
    EXPECT_FALSE(stored("_alice").avatarSmall());

    container_->faults().clearRecordFailures();
    signOut();
    container_->faults().clearOperations();
    try {
        awaitTask(profile.applyProfileEdits({"Mallory", "", "", ProfileEdits::Avatar::keep, {}, true}));
        ADD_FAILURE() << "no error";
    } catch (const CloudKitError& error) {
        EXPECT_EQ(error.errorCase(), CloudKitError::Case::accountNotAvailable);
    }
    EXPECT_TRUE(container_->faults().operations().isEmpty());
}

TEST_F(ProfileManagerTest, AnEditOverAChangedServerRecordKeepsWhatTheOtherDeviceAdded)
{
    builder_->addProfile("_alice", "Alice", true);
    signInAvailable("_alice");
    ProfileManager here(manager_, migration_);
    awaitTask(here.loadProfile());
    ProfileManager elsewhere(manager_, migration_);
    awaitTask(elsewhere.addFavorite("z"));
    awaitTask(here.applyProfileEdits({"Here", "Bio", "https://example.org", ProfileEdits::Avatar::keep, {}, true}));
    EXPECT_EQ(stored("_alice").displayName(), "Here");
    EXPECT_EQ(stored("_alice").website(), "https://example.org");
    EXPECT_EQ(names(stored("_alice").favorites()), QStringList({"z"}));
}
