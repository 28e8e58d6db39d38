#pragma once

#include <QCoroTask>

// Where the user approves the application's background items. On this system the one item that waits
// for approval is the privileged daemon, whose systemd unit an administrator enables; the login item is
// the user's own autostart entry and needs none. Throws ServiceError when the approval cannot be asked
// for or is refused.
class LoginItemsSettings {
public:
    virtual ~LoginItemsSettings() = default;

    virtual QCoro::Task<> openSystemSettingsLoginItems() = 0;
};
