#include "OnboardingManager.h"

#include "AppLogger.h"
#include "AppSettings.h"
#include "PreferencesError.h"
#include "VistrelEvent.h"

OnboardingManager::OnboardingManager(Preferences& standard, QObject* parent)
    : QObject(parent), standard_(standard)
{
    const qint64 lastCompleted = standard_.get(AppSettings::onboardingCompleted());
    if (lastCompleted < completedVersion) {
        setState(Flow::firstRun, true);
    }
    AppLogger::debug(QStringLiteral("Onboarding Manager initialized. Last completed: ") +
                     QString::number(lastCompleted) + QStringLiteral(", show Onboarding: ") +
                     (showOnboarding_ ? QStringLiteral("true") : QStringLiteral("false")));
}

bool OnboardingManager::firstRunDue() const
{
    return standard_.get(AppSettings::onboardingCompleted()) < completedVersion;
}

void OnboardingManager::evaluateOnboarding(const QSet<VistrelInterest>& interests)
{
    if (forced_) {
        return;
    }
    if (firstRunDue()) {
        setState(Flow::firstRun, true);
    } else if (interests.size() < enoughInterests) {
        setState(Flow::interestSelectionRequired, true);
    } else if (activeFlow_ == Flow::interestSelectionRequired) {
        setState(std::nullopt, false);
    }
}

void OnboardingManager::completeOnboarding()
{
    const std::optional<Flow> completed = forced_ ? std::nullopt : activeFlow_;
    if (completed == Flow::firstRun) {
        // A finished tour closes even when it cannot be stored; it then comes again at the next launch.
        try {
            standard_.set(AppSettings::onboardingCompleted(), completedVersion);
        } catch (const PreferencesError& error) {
            AppLogger::error(QStringLiteral("Failed to store the finished onboarding: ") +
                             error.localizedDescription());
            emit storeFailed(error.localizedDescription());
        }
    }
    setState(std::nullopt, false);
    if (completed == Flow::firstRun) {
        trackEvent(VistrelEvent::onboardingCompleted);
    }
}

bool OnboardingManager::flowNamed(const QString& form, std::optional<Flow>& flow)
{
    if (form == QLatin1String("first-run")) {
        flow = Flow::firstRun;
    } else if (form == QLatin1String("interest-selection")) {
        flow = Flow::interestSelectionRequired;
    } else if (form == QLatin1String("none")) {
        flow.reset();
    } else {
        return false;
    }
    return true;
}

void OnboardingManager::force(std::optional<Flow> flow)
{
    forced_ = true;
    setState(flow, flow.has_value());
}

void OnboardingManager::setState(std::optional<Flow> flow, bool show)
{
    if (flow != activeFlow_) {
        activeFlow_ = flow;
        emit activeFlowChanged();
    }
    if (show != showOnboarding_) {
        showOnboarding_ = show;
        emit showOnboardingChanged();
    }
}
