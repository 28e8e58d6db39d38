#include "BundledDefaultVistrelSeeder.h"
#include "CloudError.h"
#include "CloudRecord.h"
#include "FileSizeLimit.h"
#include "Library.h"
#include "ProfileManager.h"
#include "SharedSettings.h"
#include "ShellServicesTest.h"

#include <QFile>
#include <cerrno>
#include <cstring>

namespace {

class AppServicesTest : public ShellServicesTest {
protected:
    void signOut() { container_->setAnswers({CloudAccountStatus::noAccount}); }

    // The default vistrel's public record, which the profile seed looks up.
    void publishDefaultRecord()
    {
        container_->embedded().modify(
            {CloudRecord(QStringLiteral("Vistrel"), CloudRecordID{bundledDefaultVistrelID})}, {},
            CloudSavePolicy::allKeys);
    }

    PlaylistItem itemFor(const QString& vistrelId, const QString& file, const QString& version,
                         std::optional<QString> checksum)
    {
        PlaylistItem item;
        item.vistrelId = vistrelId;
        item.url = QUrl::fromLocalFile(file);
        item.appVersion = version;
        item.checksum = checksum;
        return item;
    }
};

} // namespace

TEST_F(AppServicesTest, AFirstLaunchPlaysTheDefaultMirroredAndLeavesTheDisplayQueues)
{
    PlayerConfiguration configuration;
    const QUuid display = QUuid::createUuid();
    PlayerQueue missing;
    missing.items = {
        itemFor(QStringLiteral("gone"), path(QStringLiteral("gone.mov")), QStringLiteral("2"), {})};
    configuration.individual.insert(display, missing);
    players_.setConfiguration(configuration);
    players_.persistCurrentState();
    const QMap<QUuid, PlayerQueue> displayQueues =
        suite_.get(SharedSettings::playerConfiguration()).individual;
    ASSERT_TRUE(displayQueues.contains(display));

    awaitStartUp();
    const PlayerConfiguration played = players_.configuration();
    EXPECT_EQ(played.playbackState, PlaybackState::playing);
    EXPECT_EQ(played.mode, DisplayMode::mirrored);
    ASSERT_EQ(played.mirrored.items.size(), 1);
    EXPECT_EQ(played.mirrored.items[0].vistrelId, bundledDefaultVistrelID);
    EXPECT_EQ(played.mirrored.index, 0);
    EXPECT_FALSE(played.mirrored.isDisabled);
    EXPECT_EQ(played.individual, displayQueues);
    // Stored in the shared suite, where the wallpaper client reads it.
    EXPECT_EQ(suite_.get(SharedSettings::playerConfiguration()).mirrored.items, played.mirrored.items);
    EXPECT_EQ(logLines(QStringLiteral("Started bundled default Vistrel in mirrored playback")).size(), 1);
}

TEST_F(AppServicesTest, APlayableItemOrARemovedDefaultKeepsTheDefaultFromStarting)
{
    awaitStartUp();
    const PlaylistItem item = *services().library().playlistItem(bundledDefaultVistrelID);
    struct Case {
        const char* name;
        bool removed;
        bool displayQueue;
    };
    for (const Case& test : {Case{"a display queue plays a library vistrel", false, true},
                             Case{"the user removed the default", true, false}}) {
        SCOPED_TRACE(test.name);
        PlayerConfiguration configuration;
        if (test.displayQueue) {
            PlayerQueue queue;
            queue.items = {item};
            configuration.individual.insert(QUuid::createUuid(), queue);
        }
        players_.setConfiguration(configuration);
        standard_.set(AppSettings::removedDefaultVistrelIds(),
                      test.removed ? QSet<QString>{bundledDefaultVistrelID} : QSet<QString>{});
        services().startBundledDefaultVistrelIfNeeded();
        EXPECT_TRUE(players_.configuration().mirrored.items.isEmpty());
        EXPECT_EQ(players_.configuration().playbackState, PlaybackState::stopped);
    }
}

TEST_F(AppServicesTest, PlayableNeedsTheFileTheStoredVistrelAndAChecksumFromVersionThree)
{
    awaitStartUp();
    const QString file = writeFile(QStringLiteral("video.mov"), "video");
    struct Case {
        const char* name;
        QString vistrelId;
        QString file;
        QString version;
        std::optional<QString> checksum;
        bool playable;
    };
    const QString stored = bundledDefaultVistrelID;
    for (const Case& test : {
             Case{"version 2 without a checksum", stored, file, "2", std::nullopt, true},
             Case{"version 3 with an empty checksum", stored, file, "3", QString(), false},
             Case{"version 3.1 with a checksum", stored, file, "3.1", QStringLiteral("abc"), true},
             Case{"version .3, a leading dot not counted, with an empty checksum", stored, file, ".3",
                  QString(), false},
             Case{"a version that is not a number", stored, file, "beta", std::nullopt, true},
             Case{"a missing file", stored, path(QStringLiteral("missing.mov")), "2", std::nullopt, false},
             Case{"a vistrel no longer stored", QStringLiteral("unknown"), file, "2", std::nullopt, false},
         }) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(services().isPlayable(itemFor(test.vistrelId, test.file, test.version, test.checksum)),
                  test.playable);
    }
}

TEST_F(AppServicesTest, WithoutAnAccountLocalInterestsStandInAndRemovalsWait)
{
    signOut();
    standard_.set(AppSettings::interests(), {VistrelInterest::anime, VistrelInterest::nature});
    QList<QSet<VistrelInterest>> evaluated;
    services().setOnboardingEvaluation(
        [&](const QSet<VistrelInterest>& interests) { evaluated.append(interests); });
    awaitStartUp();
    EXPECT_EQ(logLines(QStringLiteral("AppServices: CloudKit not available, skipping user data load")).size(),
              1);
    const QSet<VistrelInterest> local{VistrelInterest::anime, VistrelInterest::nature};
    EXPECT_EQ(services().profileManager().interests(), local);
    EXPECT_EQ(evaluated, QList<QSet<VistrelInterest>>{local});

    awaitTask(services().removeVistrelFromProfileLibrary(QStringLiteral("abc")));
    EXPECT_EQ(standard_.get(AppSettings::pendingProfileLibraryRemovalIds()),
              QSet<QString>{QStringLiteral("abc")});
    EXPECT_TRUE(logLines(QStringLiteral("profile library")).isEmpty());
}

TEST_F(AppServicesTest, APendingRemovalThatCannotBeStoredThrowsNothingAndIsShownOnce)
{
    signOut();
    awaitStartUp();
    {
        const FileSizeLimit full(0);
        EXPECT_NO_THROW(awaitTask(services().removeVistrelFromProfileLibrary(QStringLiteral("abc"))));
    }
    EXPECT_TRUE(
        Preferences(standard_.domain()).get(AppSettings::pendingProfileLibraryRemovalIds()).isEmpty());
    ASSERT_EQ(alerts_.errors.size(), 1);
    EXPECT_TRUE(alerts_.errors.first().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << alerts_.errors.first().toStdString();
    EXPECT_EQ(logLines(QStringLiteral("Failed to store the pending profile library removal of abc")).size(),
              1);
}

TEST_F(AppServicesTest, APendingRemovalLeavesTheSetOnlyOnceTheCloudRemovedIt)
{
    awaitStartUp();
    ProfileManager& profiles = services().profileManager();
    awaitTask(profiles.addToLibrary(QStringLiteral("abc")));
    ASSERT_TRUE(profiles.isInLibrary(QStringLiteral("abc")));
    standard_.set(AppSettings::pendingProfileLibraryRemovalIds(), {QStringLiteral("abc")});

    container_->faults().failSave(
        CloudRecordID{QStringLiteral("profile-_alice")},
        CloudError(CloudError::Code::networkUnavailable, QStringLiteral("offline")));
    awaitTask(services().processPendingProfileLibraryRemovals());
    EXPECT_EQ(standard_.get(AppSettings::pendingProfileLibraryRemovalIds()),
              QSet<QString>{QStringLiteral("abc")});
    EXPECT_EQ(logLines(QStringLiteral("Failed to remove Vistrel abc from CloudKit profile library: ")).size(),
              1);

    container_->faults().clearRecordFailures();
    awaitTask(services().processPendingProfileLibraryRemovals());
    EXPECT_TRUE(standard_.get(AppSettings::pendingProfileLibraryRemovalIds()).isEmpty());
    EXPECT_FALSE(profiles.isInLibrary(QStringLiteral("abc")));
    EXPECT_EQ(logLines(QStringLiteral("Removed Vistrel abc from CloudKit profile library")).size(), 1);
}

TEST_F(AppServicesTest, TheDefaultGoesIntoTheProfileLibraryOnlyWhereItsRecordExists)
{
    awaitStartUp();
    EXPECT_FALSE(services().profileManager().isInLibrary(bundledDefaultVistrelID));
    EXPECT_EQ(logLines(QStringLiteral("Skipping default Vistrel profile seed because record does not exist "
                                      "in this CloudKit environment"))
                  .size(),
              1);

    publishDefaultRecord();
    awaitTask(services().seedDefaultVistrelInProfile());
    EXPECT_TRUE(services().profileManager().isInLibrary(bundledDefaultVistrelID));
    EXPECT_EQ(logLines(QStringLiteral("Ensured default Vistrel exists in CloudKit profile library")).size(),
              1);
}

TEST_F(AppServicesTest, InterestsThatCannotBeStoredAreNotTakenThrowNothingAndAreShownOnce)
{
    awaitStartUp();
    const QSet<VistrelInterest> before = services().profileManager().interests();
    const auto storedBefore = standard_.get(AppSettings::interests());
    {
        const FileSizeLimit full(0);
        EXPECT_NO_THROW(services().saveInterests({VistrelInterest::gaming}));
    }
    EXPECT_EQ(services().profileManager().interests(), before);
    EXPECT_EQ(standard_.get(AppSettings::interests()), storedBefore);
    ASSERT_EQ(alerts_.errors.size(), 1);
    EXPECT_TRUE(alerts_.errors.first().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << alerts_.errors.first().toStdString();
}

TEST_F(AppServicesTest, InterestsSavedOfflineReachTheProfileAtTheNextOnlineSync)
{
    signOut();
    awaitStartUp();
    services().saveInterests({VistrelInterest::gaming});
    EXPECT_TRUE(standard_.get(AppSettings::pendingInterestsSync()));
    awaitTask(services().syncInterestsIfNeeded());
    EXPECT_TRUE(standard_.get(AppSettings::pendingInterestsSync()));

    container_->setAnswers({CloudAccountStatus::available});
    awaitTask(cloud_.checkAvailability(1));
    awaitTask(services().profileManager().loadProfile());
    awaitTask(services().syncInterestsIfNeeded());
    EXPECT_FALSE(standard_.get(AppSettings::pendingInterestsSync()));
    ASSERT_TRUE(services().profileManager().profile().has_value());
    EXPECT_EQ(services().profileManager().profile()->interests(), QList<QString>{QStringLiteral("gaming")});
    EXPECT_EQ(logLines(QStringLiteral("Synced interests to CloudKit profile")).size(), 1);
}

TEST_F(AppServicesTest, OnlineWithNothingPendingTheProfileInterestsReplaceTheLocalOnes)
{
    standard_.set(AppSettings::interests(), {VistrelInterest::cute});
    awaitStartUp();
    awaitTask(services().profileManager().updateInterests({VistrelInterest::scifi}));
    awaitTask(services().syncInterestsIfNeeded());
    EXPECT_EQ(standard_.get(AppSettings::interests()), std::set<VistrelInterest>{VistrelInterest::scifi});
}

TEST_F(AppServicesTest, TheDefaultWaitsForTheWindowsFirstFrame)
{
    AppServices::Dependencies waiting = dependencies();
    waiting.waitsForFirstFrame = true;
    services_ = std::make_unique<AppServices>(std::move(waiting));
    ASSERT_TRUE(processEventsUntil([&] { return services_->userDataTaskFinished(); }));
    EXPECT_FALSE(services_->defaultVistrelTaskFinished());
    EXPECT_TRUE(players_.configuration().mirrored.items.isEmpty());

    services_->windowDrawn();
    ASSERT_TRUE(processEventsUntil([&] { return services_->defaultVistrelTaskFinished(); }));
    EXPECT_EQ(players_.configuration().playbackState, PlaybackState::playing);
}

TEST_F(AppServicesTest, FinishingOnboardingCompletesItThenSavesAndSyncsTheChosenInterests)
{
    awaitStartUp();
    int completions = 0;
    services().setOnboardingCompletion([&] { ++completions; });
    services().profileManager().setInterests({VistrelInterest::fantasy});
    services().completeOnboarding();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(standard_.get(AppSettings::interests()), std::set<VistrelInterest>{VistrelInterest::fantasy});
    ASSERT_TRUE(processEventsUntil([&] { return !standard_.get(AppSettings::pendingInterestsSync()); }));
    EXPECT_EQ(services().profileManager().profile()->interests(), QList<QString>{QStringLiteral("fantasy")});
}
