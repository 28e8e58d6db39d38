#pragma once

#include <QString>
#include <optional>

// The step of the background item's approval that the card explains: the item still to be enabled
// (perhaps with the error of the last try), awaiting approval, or done. Equal when the case and, for
// needsInstall, the error texts are equal.
struct DaemonOnboardingPhase {
    enum class Case { needsInstall, awaitingApproval, completed };

    Case kind = Case::awaitingApproval;
    std::optional<QString> error;

    static DaemonOnboardingPhase needsInstall(std::optional<QString> error = std::nullopt)
    {
        return {Case::needsInstall, std::move(error)};
    }
    static DaemonOnboardingPhase awaitingApproval() { return {Case::awaitingApproval, std::nullopt}; }
    static DaemonOnboardingPhase completed() { return {Case::completed, std::nullopt}; }

    bool operator==(const DaemonOnboardingPhase& other) const
    {
        return kind == other.kind && (kind != Case::needsInstall || error == other.error);
    }

    QString title() const;
    QString message() const;
    // "Error: " and the text, only for needsInstall with an error text, even an empty one.
    std::optional<QString> errorLine() const;
    bool showsOpenSettings() const { return kind == Case::awaitingApproval; }
};
