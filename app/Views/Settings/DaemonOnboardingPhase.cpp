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
            "DaemonOnboardingPhase",
            "Vistrel needs to enable a background service to keep the system wallpaper stores up to date.");
    case Case::awaitingApproval:
        return QCoreApplication::translate(
            "DaemonOnboardingPhase",
            "Approve the Vistrel Background Item when your computer asks for an administrator.");
    case Case::completed:
        return QCoreApplication::translate(
            "DaemonOnboardingPhase", "Vistrel is now ready to keep the system wallpaper stores up to date.");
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
