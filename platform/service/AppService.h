#pragma once

#include "ServiceStatus.h"

#include <QCoroTask>

// A background service of the running application, registered with the service manager: the
// privileged daemon (a systemd system unit) or the login item (an XDG autostart entry).
class AppService {
public:
    virtual ~AppService() = default;

    // Asks the service manager afresh; never fails (an unreachable manager reads as notFound).
    virtual ServiceStatus status() = 0;
    // Both throw ServiceError. They may wait for the user to authorise the change.
    virtual QCoro::Task<> registerService() = 0;
    virtual QCoro::Task<> unregister() = 0;
};
