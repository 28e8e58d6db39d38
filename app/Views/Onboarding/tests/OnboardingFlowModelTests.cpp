#include "OnboardingFlowModel.h"
#include "ProfileManager.h"
#include "ShellServicesTest.h"
#include "StylePickerModel.h"

namespace {

using Page = OnboardingFlowModel::Page;

class OnboardingFlowModelTest : public ShellServicesTest {
protected:
    OnboardingFlowModel& flow()
    {
        if (!flow_) {
            flow_ = std::make_unique<OnboardingFlowModel>(services().onboardingManager(),
                                                          services().profileManager());
        }
        return *flow_;
    }
    QVariantMap step(int index) { return flow().steps().at(index).toMap(); }

    std::unique_ptr<OnboardingFlowModel> flow_;
};

TEST_F(OnboardingFlowModelTest, EachFlowHasItsPagesAndLastTitle)
{
    struct Case {
        const char* name;
        qint64 counter;
        QSet<VistrelInterest> interests;
        QList<Page> pages;
        QString completeTitle;
    };
    const QList<Page> tour{Page::welcome, Page::styles, Page::community, Page::lockScreen};
    for (const Case& test : {
             Case{"first run", 0, {}, tour, "Start Using Vistrel"},
             Case{"interest selection", 3, {VistrelInterest::cute}, {Page::styles}, "Save Styles"},
             Case{"no active flow", 3, {VistrelInterest::cute, VistrelInterest::anime, VistrelInterest::gaming},
                  tour, "Start Using Vistrel"},
         }) {
        SCOPED_TRACE(test.name);
        standard_.set(AppSettings::onboardingCompleted(), test.counter);
        OnboardingManager manager(standard_);
        manager.evaluateOnboarding(test.interests);
        const OnboardingFlowModel flow(manager, services().profileManager());
        EXPECT_EQ(flow.pages(), test.pages);
        EXPECT_EQ(flow.completeButtonTitle(), test.completeTitle);
        EXPECT_EQ(flow.steps().size(), test.pages.size());
    }
}

TEST_F(OnboardingFlowModelTest, TheStylesStepFollowsEachChoice)
{
    struct Case {
        int chosen;
        bool enabled;
        QVariant message;
    };
    for (const Case& test : {Case{0, false, QStringLiteral("Choose 3 more to continue")},
                             Case{2, false, QStringLiteral("Choose 1 more to continue")},
                             Case{3, true, QVariant()}, Case{8, true, QVariant()}}) {
        SCOPED_TRACE(test.chosen);
        const QList<VistrelInterest> all = StylePickerModel::sortedInterests();
        services().profileManager().setInterests(QSet<VistrelInterest>(all.begin(), all.begin() + test.chosen));
        const QVariantMap styles = step(1);
        EXPECT_EQ(styles.value(QStringLiteral("primaryButtonTitle")), QStringLiteral("Continue"));
        EXPECT_EQ(styles.value(QStringLiteral("isPrimaryButtonEnabled")).toBool(), test.enabled);
        EXPECT_EQ(styles.value(QStringLiteral("validationMessage")), test.message);
        EXPECT_TRUE(styles.value(QStringLiteral("reservesValidationMessageSpace")).toBool());
    }
    EXPECT_EQ(step(0).value(QStringLiteral("primaryButtonTitle")), QStringLiteral("Get Started"));
    EXPECT_EQ(step(2).value(QStringLiteral("primaryButtonTitle")), QStringLiteral("Continue"));
    EXPECT_FALSE(step(3).contains(QStringLiteral("primaryButtonTitle")));
}

TEST_F(OnboardingFlowModelTest, ChipsWriteTheProfileInMemoryOnly)
{
    int stepChanges = 0;
    QObject::connect(&flow(), &OnboardingFlowModel::stepsChanged, [&] { ++stepChanges; });
    StylePickerModel& picker = *flow().stylePicker();
    EXPECT_EQ(picker.minimumSelectionCount(), 0);
    picker.toggle(0);
    EXPECT_EQ(services().profileManager().interests(), QSet<VistrelInterest>{VistrelInterest::abstract});
    EXPECT_GE(stepChanges, 1);
    picker.toggle(0);
    EXPECT_TRUE(services().profileManager().interests().isEmpty());
    EXPECT_TRUE(standard_.get(AppSettings::interests()).empty());
    EXPECT_FALSE(standard_.get(AppSettings::pendingInterestsSync()));
}

TEST_F(OnboardingFlowModelTest, TheConfigurationIsTheFlowsOwn)
{
    const OnboardingViewConfiguration& configuration = OnboardingFlowModel::onboardingConfiguration();
    EXPECT_EQ(configuration.size, QSizeF(510, 515));
    EXPECT_EQ(configuration.pagePadding, QMarginsF(34, 26, 34, 24));
    EXPECT_DOUBLE_EQ(configuration.pageAnimationDuration, 0.32);
    EXPECT_EQ(configuration.actionMaxWidth, 300);
    EXPECT_EQ(configuration.validationSpacing, 6);
    EXPECT_EQ(configuration.customHeaderSpacing, 16);
}

} // namespace
