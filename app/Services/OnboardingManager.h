#pragma once

#include "VistrelInterest.h"

#include <QObject>
#include <QSet>
#include <optional>

class Preferences;

// Decides whether the main window shows the onboarding overlay and in which form: the first-run tour
// until "onboardingCompleted" reaches 3, then the style page alone while fewer than three interests are
// saved. Main thread.
class OnboardingManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showOnboarding READ showOnboarding NOTIFY showOnboardingChanged)

public:
    enum class Flow { firstRun, interestSelectionRequired };

    static constexpr qint64 completedVersion = 3;
    static constexpr int enoughInterests = 3;

    // Reads the counter from the standard preferences and shows the first run when it is below 3.
    explicit OnboardingManager(Preferences& standard, QObject* parent = nullptr);

    bool showOnboarding() const { return showOnboarding_; }
    std::optional<Flow> activeFlow() const { return activeFlow_; }

    void evaluateOnboarding(const QSet<VistrelInterest>& interests);
    // Records a finished first run (counter 3, "onboarding_completed") and hides the overlay.
    void completeOnboarding();

    // The developer switch's forms: "first-run", "interest-selection" or "none" (no overlay, `flow`
    // empty); false, leaving `flow` alone, for any other text.
    static bool flowNamed(const QString& form, std::optional<Flow>& flow);
    // Shows `flow` for the rest of the run whatever is stored: evaluations change nothing, and its end
    // only hides the overlay, recording nothing.
    void force(std::optional<Flow> flow);

signals:
    void showOnboardingChanged();
    void activeFlowChanged();
    // The finished onboarding could not be stored (a full disk, a read-only folder): the cause.
    void storeFailed(const QString& description);

private:
    bool firstRunDue() const;
    void setState(std::optional<Flow> flow, bool show);

    Preferences& standard_;
    bool showOnboarding_ = false;
    std::optional<Flow> activeFlow_;
    bool forced_ = false;
};
