#pragma once

#include "LoginItemsSettings.h"
#include "SystemdDaemonService.h"

#include <memory>

// Approval as enabling: the daemon's unit registered through systemd (polkit asks for an administrator).
class SystemdLoginItemsSettings : public LoginItemsSettings {
public:
    explicit SystemdLoginItemsSettings(std::unique_ptr<SystemdDaemonService> daemon);

    QCoro::Task<> openSystemSettingsLoginItems() override;

    const SystemdDaemonService& daemon() const { return *daemon_; }

private:
    std::unique_ptr<SystemdDaemonService> daemon_;
};
