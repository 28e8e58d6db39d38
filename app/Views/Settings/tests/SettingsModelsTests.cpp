#include "AerialManager.h"
#include "Analytics.h"
#include "BlockedTagsModel.h"
#include "Diagnostics.h"
#include "FileSizeLimit.h"
#include "ManualClock.h"
#include "OnboardingManager.h"
#include "ProcSystemProcesses.h"
#include "ProfileManager.h"
#include "SettingsViewModel.h"
#include "ShellServicesTest.h"
#include "StylePreferencesModel.h"

#include <QFile>
#include <QTest>
#include <cstring>

namespace {

using I = VistrelInterest;

class SettingsModelsTest : public ShellServicesTest {
protected:
    SettingsModelsTest() { SharedSettings::registerDefaults(suite_); }

    std::unique_ptr<SettingsViewModel> makeSettings(int systemVersion)
    {
        return std::make_unique<SettingsViewModel>(
            SettingsViewModel::Dependencies{suite_, standard_, alerts_,
                                            [this](AerialSystemMode mode) -> AerialManager& {
                                                modesAsked_.append(mode);
                                                return mode == AerialSystemMode::legacy ? legacy_ : modern_;
                                            },
                                            systemVersion},
            nullptr);
    }
    int syncs() { return int(logLines(QStringLiteral("Synced interests to CloudKit profile")).size()); }
    // The interests of alice's stored "UserProfile" record, as the cloud holds them.
    QStringList storedInterests()
    {
        const CloudRecord record =
            container_->embedded().fetch(CloudRecordID{QStringLiteral("profile-_alice")});
        EXPECT_EQ(record.recordType(), QStringLiteral("UserProfile"));
        return record.get<QList<QString>>(QStringLiteral("interests")).value_or(QStringList{});
    }

    QList<AerialSystemMode> modesAsked_;
    // An empty process table: a removal refreshes the wallpaper services by name, and the machine's own
    // table would have it signal other tests' stand-ins.
    ProcSystemProcesses noProcesses_{makeFolder(QStringLiteral("proc"))};
    AerialManager legacy_{AerialSystemMode::legacy, AerialEnvironment{path(QStringLiteral("system")), 15,
                                                                      &Clock::system(), &noProcesses_}};
    AerialManager modern_{AerialSystemMode::modern, AerialEnvironment{path(QStringLiteral("system")), 26,
                                                                      &Clock::system(), &noProcesses_}};
    ManualClock clock_;
};

TEST_F(SettingsModelsTest, TheBackgroundItemStepShowsOnlyInLegacyModeWhileTheDaemonIsAwaited)
{
    struct Case {
        bool lockScreen;
        int version;
        bool forceLegacy;
        bool daemonConnected;
        bool shows;
    };
    for (const Case& test : {Case{true, 15, false, false, true}, Case{true, 15, false, true, false},
                             Case{false, 15, false, false, false}, Case{true, 26, false, false, false},
                             Case{true, 26, true, false, true}, Case{true, 26, false, true, false}}) {
        SCOPED_TRACE(testing::Message()
                     << test.lockScreen << test.version << test.forceLegacy << test.daemonConnected);
        suite_.set(SharedSettings::enableAerialCreation(), test.lockScreen);
        suite_.set(SharedSettings::forceLegacyAerials(), test.forceLegacy);
        suite_.set(SharedSettings::daemonConnected(), test.daemonConnected);
        const auto settings = makeSettings(test.version);
        EXPECT_EQ(settings->showsBackgroundItemStep(), test.shows);
        EXPECT_EQ(settings->isLegacyAerialMode(), test.version < 26 || test.forceLegacy);
    }
}

TEST_F(SettingsModelsTest, OutsideWritesReachThePage)
{
    const auto settings = makeSettings(15);
    int changes = 0;
    QObject::connect(settings.get(), &SettingsViewModel::changed, [&] { ++changes; });
    EXPECT_TRUE(settings->showsBackgroundItemStep());
    Preferences agent(SharedSettings::suiteName());
    agent.set(SharedSettings::daemonConnected(), true);
    ASSERT_TRUE(processEventsUntil([&] { return changes >= 1; })) << "the page hears of it";
    EXPECT_FALSE(settings->showsBackgroundItemStep());
    EXPECT_FALSE(settings->enableTagBlocking());
    standard_.set(AppSettings::enableTagBlocking(), true);
    EXPECT_TRUE(settings->enableTagBlocking());
}

TEST_F(SettingsModelsTest, TurningLockScreenSupportOffRemovesTheSystemWallpapersOncePerChange)
{
    const auto settings = makeSettings(15);
    settings->setEnableAerialCreation(true);
    EXPECT_TRUE(modesAsked_.isEmpty()) << "turning it on only writes the key";
    settings->setEnableAerialCreation(false);
    ASSERT_TRUE(processEventsUntil([&] { return settings->finishedRemovals() == 1; }));
    EXPECT_EQ(modesAsked_, QList<AerialSystemMode>{AerialSystemMode::legacy});
    EXPECT_FALSE(suite_.get(SharedSettings::enableAerialCreation()));

    // The agent's write counts the same; the store follows the modern layout on 26.
    const auto modern = makeSettings(26);
    modesAsked_.clear();
    suite_.set(SharedSettings::enableAerialCreation(), true);
    Preferences agent(SharedSettings::suiteName());
    agent.set(SharedSettings::enableAerialCreation(), false);
    ASSERT_TRUE(processEventsUntil([&] { return modern->finishedRemovals() == 1; }));
    EXPECT_TRUE(modesAsked_.contains(AerialSystemMode::modern));
    EXPECT_TRUE(alerts_.errors.isEmpty());
}

TEST_F(SettingsModelsTest, AFailedRemovalIsLoggedAndShownAndTheSwitchStaysOff)
{
    // A store that cannot be written: its root is a file.
    writeFile(QStringLiteral("blocked"), "not a folder");
    AerialManager blocked(AerialSystemMode::legacy, AerialEnvironment{path(QStringLiteral("blocked")), 15,
                                                                      &Clock::system(), &noProcesses_});
    SettingsViewModel settings(
        {suite_, standard_, alerts_, [&](AerialSystemMode) -> AerialManager& { return blocked; }, 15},
        nullptr);
    settings.setEnableAerialCreation(false);
    ASSERT_TRUE(processEventsUntil([&] { return settings.finishedRemovals() == 1; }));
    ASSERT_EQ(alerts_.errors.size(), 1);
    EXPECT_TRUE(
        alerts_.errors.first().startsWith(QStringLiteral("Failed to remove the custom system wallpapers: ")));
    EXPECT_EQ(logLines(QStringLiteral("Failed to remove the custom system wallpapers")).size(), 1);
    EXPECT_FALSE(settings.enableAerialCreation());
}

TEST_F(SettingsModelsTest, ThePrivacySwitchesAreTheOptOutsInverted)
{
    const auto settings = makeSettings(26);
    EXPECT_TRUE(settings->shareUsageAnalytics());
    EXPECT_TRUE(settings->sendCrashReports());
    settings->setShareUsageAnalytics(false);
    settings->setSendCrashReports(false);
    EXPECT_TRUE(suite_.get(Analytics::optOut()));
    EXPECT_TRUE(suite_.get(Diagnostics::optOut()));
    suite_.set(Analytics::optOut(), false);
    EXPECT_TRUE(settings->shareUsageAnalytics());
}

TEST_F(SettingsModelsTest, TagsAreTrimmedLowerCasedAndSortedByCodePoint)
{
    BlockedTagsModel tags(standard_, &alerts_, nullptr);
    EXPECT_EQ(tags.tags(), QStringList{QStringLiteral("anime girl")});
    struct Case {
        QString input;
        QString fieldAfter;
    };
    for (const Case& test : {Case{"  Anime Girl ", ""}, Case{"Cats\n", ""}, Case{"   ", "   "},
                             Case{"Zebra", ""}, Case{"apple", ""}, Case{"<b>x</b>", ""}, Case{"Émile", ""}}) {
        SCOPED_TRACE(test.input.toStdString());
        EXPECT_EQ(tags.addTag(test.input), test.fieldAfter);
    }
    EXPECT_EQ(tags.tags(), (QStringList{"<b>x</b>", "anime girl", "apple", "cats", "zebra", "émile"}));
    EXPECT_EQ(standard_.get(AppSettings::blockedTags()).size(), 6);
    tags.removeTag(QStringLiteral("apple"));
    EXPECT_FALSE(tags.tags().contains(QStringLiteral("apple")));
    const QString long10k(10000, QLatin1Char('q'));
    tags.addTag(long10k);
    EXPECT_TRUE(tags.tags().contains(long10k));
}

TEST_F(SettingsModelsTest, BlockingOffKeepsTheTags)
{
    BlockedTagsModel tags(standard_, &alerts_, nullptr);
    tags.setEnableTagBlocking(true);
    tags.addTag(QStringLiteral("rain"));
    tags.setEnableTagBlocking(false);
    tags.setEnableTagBlocking(true);
    EXPECT_EQ(tags.tags(), (QStringList{"anime girl", "rain"}));
}

TEST_F(SettingsModelsTest, AnUndecodableTagSetStaysStored)
{
    standard_.setValue(AppSettings::blockedTags().name, QStringLiteral("not a list"));
    BlockedTagsModel tags(standard_, &alerts_, nullptr);
    EXPECT_EQ(tags.tags(), QStringList{QStringLiteral("anime girl")});
    EXPECT_EQ(standard_.value(AppSettings::blockedTags().name).toString(), QStringLiteral("not a list"));
}

TEST_F(SettingsModelsTest, StylesWaitForTheKnownInterestsAndLoadThemOnce)
{
    StylePreferencesModel styles(services(), clock_, nullptr);
    EXPECT_FALSE(styles.stylePicker()->isEnabled());
    styles.stylePicker()->toggle(0);
    EXPECT_TRUE(styles.selectedInterests().isEmpty());
    EXPECT_TRUE(standard_.get(AppSettings::interests()).empty());

    awaitStartUp();
    EXPECT_TRUE(styles.stylePicker()->isEnabled());
    EXPECT_TRUE(styles.hasLoadedSelection());
    services().profileManager().setInterests({I::cute, I::anime, I::gaming});
    EXPECT_TRUE(styles.selectedInterests().isEmpty()) << "taken once";
}

TEST_F(SettingsModelsTest, ThreeQuickTapsSaveThreeTimesAndSyncOnce)
{
    standard_.set(AppSettings::onboardingCompleted(), 3);
    awaitStartUp();
    services().profileManager().setInterests({I::cute, I::anime, I::gaming});
    StylePreferencesModel styles(services(), clock_, nullptr);
    EXPECT_EQ(styles.selectedInterests().size(), 3);
    clock_.advance(400);
    ASSERT_TRUE(processEventsUntil([&] { return syncs() == 1 && !styles.hasPendingPersist(); }));

    StylePickerModel& picker = *styles.stylePicker();
    const int before = syncs();
    const int cute = int(picker.availableInterests().indexOf(I::cute));
    picker.toggle(cute);
    EXPECT_EQ(styles.selectedInterests().size(), 3) << "three are kept";
    const int nature = int(picker.availableInterests().indexOf(I::nature));
    const int scifi = int(picker.availableInterests().indexOf(I::scifi));
    picker.toggle(nature);
    EXPECT_EQ(standard_.get(AppSettings::interests()).size(), 4u);
    clock_.advance(100);
    picker.toggle(scifi);
    EXPECT_EQ(standard_.get(AppSettings::interests()).size(), 5u);
    clock_.advance(100);
    picker.toggle(cute);
    EXPECT_EQ(standard_.get(AppSettings::interests()).size(), 4u) << "each tap is saved at once";
    clock_.advance(300);
    QTest::qWait(50);
    EXPECT_EQ(syncs(), before);
    EXPECT_TRUE(styles.hasPendingPersist());
    EXPECT_EQ(storedInterests(), (QStringList{"anime", "cute", "gaming"}))
        << "the record waits for the last tap";
    clock_.advance(60);
    ASSERT_TRUE(processEventsUntil([&] { return !styles.hasPendingPersist(); }));
    EXPECT_EQ(syncs(), before + 1);
    EXPECT_EQ(services().profileManager().profile()->interests().size(), 4);
    EXPECT_EQ(storedInterests(), (QStringList{"anime", "gaming", "nature", "sci-fi"}));
    EXPECT_FALSE(services().onboardingManager().showOnboarding());
}

TEST_F(SettingsModelsTest, LeavingWithAPendingChangeSendsItAtOnce)
{
    standard_.set(AppSettings::onboardingCompleted(), 3);
    awaitStartUp();
    services().profileManager().setInterests({I::cute, I::anime, I::gaming});
    const int before = syncs();
    {
        StylePreferencesModel styles(services(), clock_, nullptr);
        styles.stylePicker()->toggle(int(styles.stylePicker()->availableInterests().indexOf(I::nature)));
        clock_.advance(100);
        styles.flush();
    }
    clock_.advance(1000);
    ASSERT_TRUE(processEventsUntil([&] { return syncs() == before + 1; }));
    EXPECT_EQ(services().profileManager().profile()->interests().size(), 4);
    EXPECT_EQ(storedInterests(), (QStringList{"anime", "cute", "gaming", "nature"}));
}

TEST_F(SettingsModelsTest, WithoutAnAccountTheSyncWaits)
{
    container_->setAnswers({CloudAccountStatus::noAccount});
    standard_.set(AppSettings::onboardingCompleted(), 3);
    standard_.set(AppSettings::interests(), {I::cute, I::anime, I::gaming});
    awaitStartUp();
    StylePreferencesModel styles(services(), clock_, nullptr);
    styles.stylePicker()->toggle(int(styles.stylePicker()->availableInterests().indexOf(I::nature)));
    clock_.advance(400);
    ASSERT_TRUE(processEventsUntil([&] { return !styles.hasPendingPersist(); }));
    EXPECT_EQ(standard_.get(AppSettings::interests()).size(), 4u);
    EXPECT_TRUE(standard_.get(AppSettings::pendingInterestsSync()));
}

} // namespace

TEST_F(SettingsModelsTest, ChoicesThatCannotBeWrittenThrowNothingAreNotTakenAndAreShownOnce)
{
    awaitStartUp();
    const auto settings = makeSettings(15);
    BlockedTagsModel tags(standard_, &alerts_, nullptr);
    StylePreferencesModel styles(services(), clock_, nullptr);
    ASSERT_TRUE(styles.hasLoadedSelection());
    const auto stored = [](const Preferences& domain, const QString& key) {
        return Preferences(domain.domain()).value(key);
    };
    struct Case {
        const char* choice;
        std::function<void()> change;
        // What the view shows and what its domain's file holds.
        std::function<QVariant()> shown;
        std::function<QVariant()> held;
        QString logged;
    };
    const QString aerial = SharedSettings::enableAerialCreation().name;
    const QString blocking = AppSettings::enableTagBlocking().name;
    const QString blocked = AppSettings::blockedTags().name;
    const QList<Case> cases{
        {"system wallpapers", [&] { settings->setEnableAerialCreation(!settings->enableAerialCreation()); },
         [&] { return QVariant(settings->enableAerialCreation()); }, [&] { return stored(suite_, aerial); },
         "SettingsViewModel: failed to store the system wallpaper creation switch"},
        {"analytics", [&] { settings->setShareUsageAnalytics(!settings->shareUsageAnalytics()); },
         [&] { return QVariant(settings->shareUsageAnalytics()); },
         [&] { return stored(suite_, Analytics::optOut().name); },
         "SettingsViewModel: failed to store the usage analytics choice"},
        {"crash reports", [&] { settings->setSendCrashReports(!settings->sendCrashReports()); },
         [&] { return QVariant(settings->sendCrashReports()); },
         [&] { return stored(suite_, Diagnostics::optOut().name); },
         "SettingsViewModel: failed to store the crash report choice"},
        {"tag blocking", [&] { tags.setEnableTagBlocking(!tags.enableTagBlocking()); },
         [&] { return QVariant(tags.enableTagBlocking()); }, [&] { return stored(standard_, blocking); },
         "BlockedTagsModel: failed to store the tag blocking switch"},
        {"add a tag", [&] { EXPECT_EQ(tags.addTag(QStringLiteral("Rain")), QStringLiteral("Rain")); },
         [&] { return QVariant(tags.tags()); }, [&] { return stored(standard_, blocked); },
         "BlockedTagsModel: failed to store the blocked tags"},
        {"remove a tag", [&] { tags.removeTag(QStringLiteral("anime girl")); },
         [&] { return QVariant(tags.tags()); }, [&] { return stored(standard_, blocked); },
         "BlockedTagsModel: failed to store the blocked tags"},
        {"styles", [&] { styles.stylePicker()->toggle(0); },
         [&] {
             QStringList chosen;
             for (const VistrelInterest interest : styles.selectedInterests()) {
                 chosen.append(QString::number(int(interest)));
             }
             chosen.sort();
             return QVariant(chosen);
         },
         [&] { return stored(standard_, AppSettings::interests().name); }, "Failed to store the interests"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.choice);
        const QVariant shownBefore = test.shown();
        const QVariant heldBefore = test.held();
        const qsizetype errors = alerts_.errors.size();
        const qsizetype lines = logLines(test.logged).size();
        {
            const FileSizeLimit full(0);
            EXPECT_NO_THROW(test.change());
        }
        EXPECT_EQ(test.shown(), shownBefore);
        EXPECT_EQ(test.held(), heldBefore);
        ASSERT_EQ(alerts_.errors.size(), errors + 1);
        EXPECT_TRUE(alerts_.errors.last().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << alerts_.errors.last().toStdString();
        EXPECT_EQ(logLines(test.logged).size(), lines + 1);
    }
    EXPECT_TRUE(modesAsked_.isEmpty()) << "no removal follows a switch that was not written";
}
