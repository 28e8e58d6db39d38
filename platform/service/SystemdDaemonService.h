#pragma once

#include "AppService.h"
#include "Systemd.h"

#include <QString>
#include <memory>
#include <optional>

// A launch daemon of the application bundle, run by systemd from the unit that the bundle carries
// beside its property list ("X.plist" and "X.service" in Contents/Library/LaunchDaemons).
class SystemdDaemonService : public AppService {
public:
    SystemdDaemonService(QString propertyListPath, Systemd& systemd = Systemd::system());

    // The daemon whose property list is `propertyListName` in the bundle of the running executable.
    static std::unique_ptr<SystemdDaemonService> daemon(const QString& propertyListName,
                                                        Systemd& systemd = Systemd::system());

    ServiceStatus status() override;
    QCoro::Task<> registerService() override;
    QCoro::Task<> unregister() override;

    QString propertyListPath() const { return propertyListPath_; }
    QString unitFilePath() const;
    QString unitName() const;

    // Unknown to systemd: not registered; enabled: enabled; linked but not enabled, or masked: waiting
    // for an administrator; anything else: not registered.
    static ServiceStatus statusForUnitFileState(const std::optional<QString>& state);

private:
    bool bundleCarriesService() const;

    QString propertyListPath_;
    Systemd& systemd_;
};
