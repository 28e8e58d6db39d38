#pragma once

#include "IpcClient.h"

#include <QCoroTask>
#include <QString>

// Sends the daemon's routes. The daemon must run as root; its own failures arrive as the reply false,
// and an error means the request did not get through.
class DaemonClient {
public:
    // Connects to the daemon serving `identifier`; the new client becomes the shared one.
    explicit DaemonClient(const QString& identifier);
    ~DaemonClient();

    DaemonClient(const DaemonClient&) = delete;
    DaemonClient& operator=(const DaemonClient&) = delete;

    // The client created last, or null.
    static DaemonClient* shared();

    const IpcClient& client() const { return client_; }

    // Sends "Ping from Vistrel app"; returns the daemon's reply text.
    QCoro::Task<QString> ping() const;
    QCoro::Task<bool> fixLegacyFilePermissions() const;
    QCoro::Task<bool> killIdleassetsd() const;

private:
    IpcClient client_;
};
