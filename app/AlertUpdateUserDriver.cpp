#include "AlertUpdateUserDriver.h"

AlertUpdateUserDriver::AlertUpdateUserDriver(QString runningVersion, AlertRunner runAlert)
    : runningVersion_(std::move(runningVersion)), runAlert_(std::move(runAlert))
{
}

QList<UpdateUserDriver::Choice> AlertUpdateUserDriver::offerChoices(bool canInstall)
{
    if (canInstall) {
        return {Choice::install, Choice::later, Choice::skip};
    }
    return {Choice::later, Choice::skip};
}

Alert AlertUpdateUserDriver::offer(const UpdateItem& item, bool canInstall) const
{
    Alert alert;
    alert.style = Alert::Style::informational;
    alert.messageText = QStringLiteral("A new version of Vistrel is available");
    alert.informativeText =
        QStringLiteral("Vistrel %1 is available; you have %2.").arg(item.version, runningVersion_);
    if (canInstall) {
        alert.informativeText += QStringLiteral(" Would you like to install it now?");
        alert.buttons = {QStringLiteral("Install and Relaunch"), QStringLiteral("Remind Me Later"),
                         QStringLiteral("Skip This Version")};
    } else {
        // The bundle's folder belongs to the system: the package manager installs updates.
        alert.informativeText += QStringLiteral(" Update it with your package manager.");
        alert.buttons = {QStringLiteral("OK"), QStringLiteral("Skip This Version")};
    }
    return alert;
}

QCoro::Task<UpdateUserDriver::Choice> AlertUpdateUserDriver::chooseUpdate(const UpdateItem& item,
                                                                          bool canInstall)
{
    const bool installable = canInstall;
    QCoro::Task<int> shown = runAlert_(offer(item, installable));
    const int chosen = co_await shown;
    const QList<Choice> choices = offerChoices(installable);
    co_return chosen >= 0 && chosen < choices.size() ? choices.at(chosen) : Choice::later;
}

void AlertUpdateUserDriver::showUpdateNotFound()
{
    Alert alert;
    alert.style = Alert::Style::informational;
    alert.messageText = QStringLiteral("You're up to date");
    alert.informativeText =
        QStringLiteral("Vistrel %1 is the newest version available.").arg(runningVersion_);
    runAlert_(alert);
}

void AlertUpdateUserDriver::showUpdateError(const QString& message)
{
    Alert alert;
    alert.messageText = QStringLiteral("Update Error");
    alert.informativeText = message;
    runAlert_(alert);
}
