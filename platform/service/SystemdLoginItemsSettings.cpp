/*
 * Opens no settings window: the request registers the owned daemon and awaits the result.
 */
#include "SystemdLoginItemsSettings.h"

SystemdLoginItemsSettings::SystemdLoginItemsSettings(std::unique_ptr<SystemdDaemonService> daemon)
    : daemon_(std::move(daemon))
{
}

QCoro::Task<> SystemdLoginItemsSettings::openSystemSettingsLoginItems()
{
    co_await daemon_->registerService();
}
