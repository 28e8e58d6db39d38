#pragma once

#include "DaemonOnboardingPhase.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class LoginItemsSettings;
class UserAlerts;

// The background item's card for one phase ("needsInstall", "awaitingApproval" or "completed", with the
// error text of needsInstall): its texts, and "Open Settings", which asks for the daemon's approval. A
// press while one is asked does nothing; a refusal or failure shows an alert with the error and the
// commands that enable the daemon by hand. The phase stays what its creator gave.
class HorizontalDaemonOnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phaseName WRITE setPhaseName NOTIFY phaseChanged)
    Q_PROPERTY(QVariant errorText READ errorText WRITE setErrorText NOTIFY phaseChanged)
    Q_PROPERTY(QString title READ title NOTIFY phaseChanged)
    Q_PROPERTY(QString message READ message NOTIFY phaseChanged)
    Q_PROPERTY(QVariant errorLine READ errorLineValue NOTIFY phaseChanged)
    Q_PROPERTY(bool showsOpenSettings READ showsOpenSettings NOTIFY phaseChanged)
    Q_PROPERTY(bool isAsking READ isAsking NOTIFY isAskingChanged)

public:
    // The commands of a manual approval, shown with a failure.
    static QString manualSteps();

    // Over the current SettingsEnvironment.
    explicit HorizontalDaemonOnboardingModel(QObject* parent = nullptr);
    HorizontalDaemonOnboardingModel(LoginItemsSettings& loginItems, UserAlerts& alerts, QObject* parent);

    const DaemonOnboardingPhase& phase() const { return phase_; }
    void setPhase(const DaemonOnboardingPhase& phase);
    QString phaseName() const;
    void setPhaseName(const QString& name);
    QVariant errorText() const;
    void setErrorText(const QVariant& text);
    QString title() const { return phase_.title(); }
    QString message() const { return phase_.message(); }
    QVariant errorLineValue() const;
    bool showsOpenSettings() const { return phase_.showsOpenSettings(); }
    bool isAsking() const { return isAsking_; }

    Q_INVOKABLE void openSettings();

signals:
    void phaseChanged();
    void isAskingChanged();

private:
    QCoro::Task<> askForApproval();

    LoginItemsSettings& loginItems_;
    UserAlerts& alerts_;
    DaemonOnboardingPhase phase_;
    bool isAsking_ = false;
};
