#include "HorizontalDaemonOnboardingModel.h"

#include "AppLogger.h"
#include "AppServices.h"
#include "ErrorDescriptions.h"
#include "LoginItemsSettings.h"
#include "SettingsEnvironment.h"
#include "UserAlerts.h"

#include <QPointer>

QString HorizontalDaemonOnboardingModel::manualSteps()
{
    return QStringLiteral("To enable it from a terminal:\n"
                          "sudo systemctl enable --now com.norvane.VistrelDaemon.service\n"
                          "sudo groupadd --system vistrel\n"
                          "sudo usermod -aG vistrel \"$USER\"\n"
                          "Then log out and in again.");
}

HorizontalDaemonOnboardingModel::HorizontalDaemonOnboardingModel(QObject* parent)
    : HorizontalDaemonOnboardingModel(*SettingsEnvironment::current().loginItems,
                                      *SettingsEnvironment::current().alerts, parent)
{
}

HorizontalDaemonOnboardingModel::HorizontalDaemonOnboardingModel(LoginItemsSettings& loginItems, UserAlerts& alerts,
                                                                 QObject* parent)
    : QObject(parent), loginItems_(loginItems), alerts_(alerts)
{
}

void HorizontalDaemonOnboardingModel::setPhase(const DaemonOnboardingPhase& phase)
{
    if (!(phase == phase_)) {
        phase_ = phase;
        emit phaseChanged();
    }
}

QString HorizontalDaemonOnboardingModel::phaseName() const
{
    switch (phase_.kind) {
    case DaemonOnboardingPhase::Case::needsInstall:
        return QStringLiteral("needsInstall");
    case DaemonOnboardingPhase::Case::awaitingApproval:
        return QStringLiteral("awaitingApproval");
    case DaemonOnboardingPhase::Case::completed:
        return QStringLiteral("completed");
    }
    return {};
}

void HorizontalDaemonOnboardingModel::setPhaseName(const QString& name)
{
    if (name == QLatin1String("needsInstall")) {
        setPhase(DaemonOnboardingPhase::needsInstall(phase_.error));
    } else if (name == QLatin1String("completed")) {
        setPhase(DaemonOnboardingPhase::completed());
    } else {
        setPhase(DaemonOnboardingPhase::awaitingApproval());
    }
}

QVariant HorizontalDaemonOnboardingModel::errorText() const
{
    return phase_.error ? QVariant(*phase_.error) : QVariant();
}

void HorizontalDaemonOnboardingModel::setErrorText(const QVariant& text)
{
    DaemonOnboardingPhase next = phase_;
    next.error = text.isValid() && !text.isNull() ? std::optional(text.toString()) : std::nullopt;
    // Only needsInstall carries the text; the other phases keep it for when it is chosen.
    if (next.kind == DaemonOnboardingPhase::Case::needsInstall) {
        setPhase(next);
    } else {
        phase_.error = next.error;
    }
}

QVariant HorizontalDaemonOnboardingModel::errorLineValue() const
{
    const std::optional<QString> line = phase_.errorLine();
    return line ? QVariant(*line) : QVariant();
}

void HorizontalDaemonOnboardingModel::openSettings()
{
    if (isAsking_) {
        return;
    }
    askForApproval();
}

QCoro::Task<> HorizontalDaemonOnboardingModel::askForApproval()
{
    const QPointer<HorizontalDaemonOnboardingModel> self(this);
    UserAlerts& alerts = alerts_;
    isAsking_ = true;
    emit isAskingChanged();
    try {
        QCoro::Task<> asked = loginItems_.openSystemSettingsLoginItems();
        co_await asked;
    } catch (const std::exception& error) {
        // No polkit agent, a dismissed dialog or a missing unit: the user can still do it by hand.
        const QString text =
            QStringLiteral("Error: ") + localizedDescription(error) + QStringLiteral("\n\n") + manualSteps();
        AppLogger::error(QStringLiteral("Failed to enable the background item: ") + description(error));
        alerts.showError(text);
    }
    if (self) {
        isAsking_ = false;
        emit isAskingChanged();
    }
}
