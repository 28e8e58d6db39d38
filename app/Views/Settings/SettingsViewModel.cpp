#include "SettingsViewModel.h"

#include "AerialManager.h"
#include "Analytics.h"
#include "AppLogger.h"
#include "AppServices.h"
#include "AppSettings.h"
#include "Diagnostics.h"
#include "ErrorDescriptions.h"
#include "SettingsEnvironment.h"
#include "SettingsWrite.h"
#include "SharedSettings.h"
#include "UserAlerts.h"

#include <QPointer>

std::function<AerialManager&(AerialSystemMode)> SettingsViewModel::sharedAerialManagers()
{
    return [](AerialSystemMode mode) -> AerialManager& {
        return mode == AerialSystemMode::modern ? AerialManager::sharedModern() : AerialManager::sharedLegacy();
    };
}

SettingsViewModel::Dependencies SettingsViewModel::dependencies(const SettingsEnvironment& environment)
{
    return {*environment.suite, environment.services->standard(), *environment.alerts,
            environment.aerialManager, environment.systemMajorVersion};
}

SettingsViewModel::SettingsViewModel(QObject* parent)
    : SettingsViewModel(dependencies(SettingsEnvironment::current()), parent)
{
}

SettingsViewModel::SettingsViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies))
{
    dependencies_.suite.observe<bool>(SharedSettings::enableAerialCreation(), this,
                                      [this](const bool& before, const bool& after) {
                                          if (before && !after) {
                                              removeCustomAerials();
                                          }
                                      });
    const QStringList followed{SharedSettings::enableAerialCreation().name, SharedSettings::daemonConnected().name,
                               SharedSettings::forceLegacyAerials().name, Analytics::optOut().name,
                               Diagnostics::optOut().name};
    connect(&dependencies_.suite, &Preferences::changed, this, [this, followed](const QString& key) {
        if (followed.contains(key)) {
            emit changed();
        }
    });
    connect(&dependencies_.standard, &Preferences::changed, this, [this](const QString& key) {
        if (key == AppSettings::enableTagBlocking().name) {
            emit changed();
        }
    });
}

bool SettingsViewModel::enableAerialCreation() const
{
    return dependencies_.suite.get(SharedSettings::enableAerialCreation());
}

void SettingsViewModel::setEnableAerialCreation(bool enabled)
{
    store(QStringLiteral("the system wallpaper creation switch"),
          [&] { dependencies_.suite.set(SharedSettings::enableAerialCreation(), enabled); });
}

bool SettingsViewModel::daemonConnected() const
{
    return dependencies_.suite.get(SharedSettings::daemonConnected());
}

bool SettingsViewModel::enableTagBlocking() const
{
    return dependencies_.standard.get(AppSettings::enableTagBlocking());
}

bool SettingsViewModel::isLegacyAerialMode() const
{
    return AerialManager::preferredMode(dependencies_.suite.get(SharedSettings::forceLegacyAerials()),
                                        dependencies_.systemMajorVersion) == AerialSystemMode::legacy;
}

bool SettingsViewModel::showsBackgroundItemStep() const
{
    return enableAerialCreation() && isLegacyAerialMode() && !daemonConnected();
}

bool SettingsViewModel::shareUsageAnalytics() const
{
    return !dependencies_.suite.get(Analytics::optOut());
}

void SettingsViewModel::setShareUsageAnalytics(bool share)
{
    store(QStringLiteral("the usage analytics choice"),
          [&] { dependencies_.suite.set(Analytics::optOut(), !share); });
}

bool SettingsViewModel::sendCrashReports() const
{
    return !dependencies_.suite.get(Diagnostics::optOut());
}

void SettingsViewModel::setSendCrashReports(bool send)
{
    store(QStringLiteral("the crash report choice"),
          [&] { dependencies_.suite.set(Diagnostics::optOut(), !send); });
}

void SettingsViewModel::store(const QString& what, const std::function<void()>& write)
{
    if (!SettingsWrite::attempt(QStringLiteral("SettingsViewModel: failed to store ") + what,
                                &dependencies_.alerts, write)) {
        emit changed(); // the switch shows the stored choice again
    }
}

QCoro::Task<> SettingsViewModel::removeCustomAerials()
{
    const QPointer<SettingsViewModel> self(this);
    const AerialSystemMode mode = isLegacyAerialMode() ? AerialSystemMode::legacy : AerialSystemMode::modern;
    AerialManager& manager = dependencies_.aerialManager(mode);
    UserAlerts& alerts = dependencies_.alerts;
    try {
        QCoro::Task<bool> removal = manager.setCustomAerials({});
        co_await removal;
    } catch (const std::exception& error) {
        // The system wallpapers stay; the user learns why (often a store they may not write).
        const QString failure = QStringLiteral("Failed to remove the custom system wallpapers: ");
        AppLogger::error(failure + description(error));
        alerts.showError(failure + localizedDescription(error));
    }
    if (self) {
        ++finishedRemovals_;
        emit removalFinished();
    }
}
