#include "FileSizeLimit.h"
#include "OnboardingManager.h"
#include "ProfileManager.h"
#include "ShellServicesTest.h"

#include <QSignalSpy>
#include <cerrno>
#include <cstring>

namespace {

using Flow = OnboardingManager::Flow;

const QSet<VistrelInterest> two{VistrelInterest::anime, VistrelInterest::nature};
const QSet<VistrelInterest> three{VistrelInterest::anime, VistrelInterest::nature, VistrelInterest::cute};

class OnboardingManagerTest : public ShellServicesTest {
protected:
    std::unique_ptr<OnboardingManager> makeManager(qint64 counter)
    {
        standard_.set(AppSettings::onboardingCompleted(), counter);
        return std::make_unique<OnboardingManager>(standard_);
    }
    int completedEvents()
    {
        int count = 0;
        for (const auto& call : events()) {
            count += call.eventType == QLatin1String("onboarding_completed") ? 1 : 0;
        }
        return count;
    }
};

TEST_F(OnboardingManagerTest, TheStoredCounterDecidesTheFirstRun)
{
    struct Case {
        qint64 counter;
        bool shows;
    };
    for (const Case test : {Case{0, true}, Case{2, true}, Case{-1, true}, Case{3, false}, Case{4, false}}) {
        SCOPED_TRACE(test.counter);
        const auto manager = makeManager(test.counter);
        EXPECT_EQ(manager->showOnboarding(), test.shows);
        EXPECT_EQ(manager->activeFlow(), test.shows ? std::optional(Flow::firstRun) : std::nullopt);
    }
}

TEST_F(OnboardingManagerTest, AFreshInstallationLogsZeroAndShows)
{
    OnboardingManager manager(standard_);
    EXPECT_EQ(logLines(QStringLiteral("Onboarding Manager initialized. Last completed: 0, show Onboarding: true"))
                  .size(),
              1);
}

TEST_F(OnboardingManagerTest, EvaluationFollowsTheCounterThenTheNumberOfInterests)
{
    struct Case {
        const char* name;
        qint64 counter;
        std::optional<Flow> before;
        QSet<VistrelInterest> interests;
        std::optional<Flow> after;
    };
    for (const Case& test : {
             Case{"no interests before the tour is done", 2, Flow::firstRun, {}, Flow::firstRun},
             Case{"two interests after the tour", 3, std::nullopt, two, Flow::interestSelectionRequired},
             Case{"three interests end the selection", 3, Flow::interestSelectionRequired, three, std::nullopt},
             Case{"three interests leave an idle manager idle", 3, std::nullopt, three, std::nullopt},
         }) {
        SCOPED_TRACE(test.name);
        const auto manager = makeManager(test.counter);
        if (test.before == Flow::interestSelectionRequired) {
            manager->evaluateOnboarding({});
        }
        ASSERT_EQ(manager->activeFlow(), test.before);
        manager->evaluateOnboarding(test.interests);
        EXPECT_EQ(manager->activeFlow(), test.after);
        EXPECT_EQ(manager->showOnboarding(), test.after.has_value());
    }
}

TEST_F(OnboardingManagerTest, CompletingTheFirstRunRecordsItOnce)
{
    const auto manager = makeManager(0);
    manager->completeOnboarding();
    EXPECT_EQ(standard_.get(AppSettings::onboardingCompleted()), 3);
    EXPECT_FALSE(manager->showOnboarding());
    EXPECT_EQ(manager->activeFlow(), std::nullopt);
    manager->completeOnboarding();
    EXPECT_EQ(completedEvents(), 1);
    EXPECT_EQ(events().size(), 1);
}

TEST_F(OnboardingManagerTest, AFinishedTourThatCannotBeStoredClosesThrowsNothingAndIsAnnouncedOnce)
{
    const auto manager = makeManager(0);
    QSignalSpy announced(manager.get(), &OnboardingManager::storeFailed);
    {
        const FileSizeLimit full(0);
        EXPECT_NO_THROW(manager->completeOnboarding());
    }
    EXPECT_FALSE(manager->showOnboarding()) << "the user is not held in the tour";
    EXPECT_EQ(standard_.get(AppSettings::onboardingCompleted()), 0) << "it comes again at the next launch";
    ASSERT_EQ(announced.size(), 1);
    EXPECT_TRUE(announced.first().first().toString().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))));
}

TEST_F(OnboardingManagerTest, CompletingTheSelectionOrNothingOnlyHides)
{
    const auto manager = makeManager(3);
    manager->evaluateOnboarding(two);
    ASSERT_TRUE(manager->showOnboarding());
    manager->completeOnboarding();
    EXPECT_FALSE(manager->showOnboarding());
    manager->completeOnboarding();
    EXPECT_FALSE(manager->showOnboarding());
    EXPECT_EQ(standard_.get(AppSettings::onboardingCompleted()), 3);
    EXPECT_EQ(completedEvents(), 0);
}

TEST_F(OnboardingManagerTest, AForcedFormShowsForTheRunAndRecordsNothing)
{
    struct Case {
        const char* form;
        qint64 counter;
        std::optional<Flow> shown;
    };
    for (const Case& test : {Case{"first-run", 3, Flow::firstRun},
                             Case{"interest-selection", 0, Flow::interestSelectionRequired},
                             Case{"none", 0, std::nullopt}}) {
        SCOPED_TRACE(test.form);
        const auto manager = makeManager(test.counter);
        std::optional<Flow> flow;
        ASSERT_TRUE(OnboardingManager::flowNamed(QString::fromUtf8(test.form), flow));
        manager->force(flow);
        manager->evaluateOnboarding(three);
        manager->evaluateOnboarding({});
        EXPECT_EQ(manager->activeFlow(), test.shown);
        EXPECT_EQ(manager->showOnboarding(), test.shown.has_value());
        manager->completeOnboarding();
        EXPECT_FALSE(manager->showOnboarding());
        EXPECT_EQ(standard_.get(AppSettings::onboardingCompleted()), test.counter);
    }
    EXPECT_EQ(completedEvents(), 0);
    std::optional<Flow> untouched = Flow::firstRun;
    EXPECT_FALSE(OnboardingManager::flowNamed(QStringLiteral("later"), untouched));
    EXPECT_EQ(untouched, Flow::firstRun);
}

TEST_F(OnboardingManagerTest, AFirstRunEndingWithTwoInterestsAsksForStylesAgain)
{
    awaitStartUp();
    OnboardingManager& manager = services().onboardingManager();
    ASSERT_EQ(manager.activeFlow(), Flow::firstRun);
    EXPECT_TRUE(services().interestsKnown());
    services().profileManager().setInterests(two);
    services().completeOnboarding();
    EXPECT_EQ(standard_.get(AppSettings::onboardingCompleted()), 3);
    EXPECT_EQ(manager.activeFlow(), Flow::interestSelectionRequired);
    EXPECT_TRUE(manager.showOnboarding());
    EXPECT_EQ(completedEvents(), 1);
    EXPECT_TRUE(processEventsUntil([&] { return !standard_.get(AppSettings::pendingInterestsSync()); }));
}

} // namespace
