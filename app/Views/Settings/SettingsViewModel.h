#pragma once

#include "AerialSystemMode.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

class AerialManager;
class Preferences;
class UserAlerts;
struct SettingsEnvironment;

// The Settings page's state over the suite's "enableAerialCreation", "daemonConnected" and
// "forceLegacyAerials", the standard "enableTagBlocking" and the suite's analytics and diagnostics
// opt-outs, followed from any writer (the wallpaper agent's included). Lock Screen support turned
// from on to off, by anyone, removes the custom system wallpapers at once from the store the agent
// uses; a removal that fails is logged and shown, and the switch stays off. Main thread.
class SettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enableAerialCreation READ enableAerialCreation WRITE setEnableAerialCreation NOTIFY changed)
    Q_PROPERTY(bool daemonConnected READ daemonConnected NOTIFY changed)
    Q_PROPERTY(bool enableTagBlocking READ enableTagBlocking NOTIFY changed)
    Q_PROPERTY(bool isLegacyAerialMode READ isLegacyAerialMode NOTIFY changed)
    Q_PROPERTY(bool showsBackgroundItemStep READ showsBackgroundItemStep NOTIFY changed)
    // The key that the page's content animates on: Lock Screen support on and no daemon yet.
    Q_PROPERTY(bool awaitsDaemon READ awaitsDaemon NOTIFY changed)
    Q_PROPERTY(bool shareUsageAnalytics READ shareUsageAnalytics WRITE setShareUsageAnalytics NOTIFY changed)
    Q_PROPERTY(bool sendCrashReports READ sendCrashReports WRITE setSendCrashReports NOTIFY changed)

public:
    struct Dependencies {
        Preferences& suite;
        Preferences& standard;
        UserAlerts& alerts;
        // The store the agent stages into for a mode; the shared legacy or modern manager.
        std::function<AerialManager&(AerialSystemMode)> aerialManager;
        int systemMajorVersion;
    };

    // The shared managers and the emulated system version.
    static std::function<AerialManager&(AerialSystemMode)> sharedAerialManagers();

    static Dependencies dependencies(const SettingsEnvironment& environment);

    // Over the current SettingsEnvironment.
    explicit SettingsViewModel(QObject* parent = nullptr);
    SettingsViewModel(Dependencies dependencies, QObject* parent);

    bool enableAerialCreation() const;
    void setEnableAerialCreation(bool enabled);
    bool daemonConnected() const;
    bool enableTagBlocking() const;
    bool isLegacyAerialMode() const;
    bool showsBackgroundItemStep() const;
    bool awaitsDaemon() const { return enableAerialCreation() && !daemonConnected(); }
    bool shareUsageAnalytics() const;
    void setShareUsageAnalytics(bool share);
    bool sendCrashReports() const;
    void setSendCrashReports(bool send);

    // How many removals have ended (done or failed), for those who wait for one.
    int finishedRemovals() const { return finishedRemovals_; }

signals:
    void changed();
    void removalFinished();

private:
    QCoro::Task<> removeCustomAerials();
    // A choice that cannot be written is not taken: the stored one stays, shown again, and the cause is
    // shown.
    void store(const QString& what, const std::function<void()>& write);

    Dependencies dependencies_;
    int finishedRemovals_ = 0;
};
