#include "DaemonClient.h"

#include "AppLogger.h"
#include "DaemonEndpoint.h"
#include "Routes.h"

#include <atomic>

namespace {

std::atomic<DaemonClient*>& current()
{
    static std::atomic<DaemonClient*> client{nullptr};
    return client;
}

} // namespace

DaemonClient::DaemonClient(const QString& identifier) : client_(DaemonEndpoint::socketPath(identifier))
{
    current().store(this);
    AppLogger::info(QStringLiteral("VistrelDaemon client initialized with identifier: ") + identifier);
}

DaemonClient::~DaemonClient()
{
    DaemonClient* self = this;
    current().compare_exchange_strong(self, nullptr);
}

DaemonClient* DaemonClient::shared()
{
    return current().load();
}

QCoro::Task<QString> DaemonClient::ping() const
{
    return client_.send(Routes::ping(), QStringLiteral("Ping from Vistrel app"));
}

QCoro::Task<bool> DaemonClient::fixLegacyFilePermissions() const
{
    return client_.send(Routes::fixLegacyFilePermissions());
}

QCoro::Task<bool> DaemonClient::killIdleassetsd() const
{
    return client_.send(Routes::killIdleassetsd());
}
