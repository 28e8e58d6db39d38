#include "DaemonOnboardingPhase.h"

#include <QCoreApplication>

QString DaemonOnboardingPhase::title() const
{
    switch (kind) {
    case Case::needsInstall:
        return QCoreApplication::translate("DaemonOnboardingPhase", "Enable Vistrel Background Item");
    case Case::awaitingApproval:
        return QCoreApplication::translate("DaemonOnboardingPhase", "Approve Background Item");
    case Case::completed:
        return QCoreApplication::translate("DaemonOnboardingPhase", "All done!");
    }
    return {};
}

QString DaemonOnboardingPhase::message() const
{
    switch (kind) {
    case Case::needsInstall:
        return QCoreApplication::translate(
            "DaemonOnboardingPhase", "Vistrel needs to enable a background service to play on the lock screen.");
    case Case::awaitingApproval:
        return QCoreApplication::translate(
            "DaemonOnboardingPhase",
            "Open System Settings > General > Login Items and enable the Vistrel Background Item.");
    case Case::completed:
        return QCoreApplication::translate("DaemonOnboardingPhase", "Vistrel is now ready for lock screen support.");
    }
    return {};
}

std::optional<QString> DaemonOnboardingPhase::errorLine() const
{
    if (kind != Case::needsInstall || !error) {
        return std::nullopt;
    }
    return QStringLiteral("Error: ") + *error;
}
