/*
 * Tracks one daemon's registration and repairs it, with coroutines driven by the Qt event loop.
 * Construction queues start(), which reads the status once and asks for a reinstall when that
 * status calls for repair. A reinstall unregisters if needed, pauses, registers, reads the status
 * again and hands the outcome to the shared task. Status changes pass through assignStatus(), so
 * subscribers see the same value as status(). At most one reinstall runs at a time, guarded by
 * installTask_.
 */
#include "DaemonManager.h"

#include "AppLogger.h"
#include "DaemonEndpoint.h"
#include "DaemonInstallError.h"
#include "IpcError.h"
#include "SystemdDaemonService.h"

#include <QTimer>
#include <atomic>
#include <coroutine>
#include <source_location>

namespace {

std::atomic<DaemonManager*>& current()
{
    static std::atomic<DaemonManager*> manager{nullptr};
    return manager;
}

// Suspends for a time on the given clock; resumes on the context's thread. While it waits, `sleeper`
// holds the suspended coroutine, so that its owner can end it when the wait will never be over.
class ClockSleep {
public:
    ClockSleep(Clock& clock, qint64 milliseconds, QObject* context, std::coroutine_handle<>& sleeper)
        : clock_(clock), milliseconds_(milliseconds), context_(context), sleeper_(sleeper)
    {
    }
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        // Stored before scheduling, so the owner can already destroy the frame while the call is
        // pending.
        sleeper_ = awaiting;
        // The awaiter lives in the coroutine frame, so destroying that frame releases call_ as
        // well.
        call_ = clock_.schedule(milliseconds_, context_, [awaiting] { awaiting.resume(); });
    }
    // Clears the handle on wake-up; otherwise the manager's destructor would later destroy a frame
    // that is no longer suspended here.
    void await_resume() const { sleeper_ = {}; }

private:
    Clock& clock_;
    qint64 milliseconds_;
    QObject* context_;
    std::coroutine_handle<>& sleeper_;
    std::unique_ptr<ScheduledCall> call_;
};

// Leaves out loading, so a reinstall asked for before the first check registers without
// unregistering first.
bool needsRepair(DaemonStatus status)
{
    return status == DaemonStatus::notRegistered || status == DaemonStatus::insecure ||
           status == DaemonStatus::notFound;
}

constexpr qint64 reregisterDelayMilliseconds = 500;

} // namespace

DaemonManager::DaemonManager(const std::optional<QString>& identifier)
    : DaemonManager(identifier.value_or(DaemonEndpoint::defaultIdentifier()),
                    SystemdDaemonService::daemon(identifier.value_or(DaemonEndpoint::defaultIdentifier()) +
                                                 QStringLiteral(".plist")),
                    Clock::system())
{
}

DaemonManager::DaemonManager(const QString& identifier, std::unique_ptr<AppService> service, Clock& clock)
    : clock_(clock)
{
    AppLogger::setEmoji(QStringLiteral("\U0001F4E1"),
                        QString::fromUtf8(std::source_location::current().file_name()));
    daemonIdentifier_ = identifier;
    service_ = std::move(service);
    client_ = std::make_unique<DaemonClient>(daemonIdentifier_);
    current().store(this);
    // Deferred to the event loop, so whoever subscribes right after construction still sees
    // loading before the first real status.
    QTimer::singleShot(0, this, [this] { start(); });
}

DaemonManager::~DaemonManager()
{
    // A reinstall waiting on the clock would never wake up again: its frame goes with the manager.
    if (const std::coroutine_handle<> sleeper = std::exchange(sleepingReinstall_, {})) {
        sleeper.destroy();
    }
    DaemonManager* self = this;
    // Clears the shared pointer only if it still names this manager; a newer manager stays
    // published.
    current().compare_exchange_strong(self, nullptr);
}

DaemonManager* DaemonManager::shared()
{
    return current().load();
}

QMetaObject::Connection DaemonManager::subscribeStatus(QObject* context,
                                                       std::function<void(DaemonStatus)> receiver)
{
    // Called before connecting, because the receiver is moved into the connection on the next
    // line.
    receiver(status_);
    return connect(this, &DaemonManager::statusAssigned, context, std::move(receiver));
}

void DaemonManager::assignStatus(DaemonStatus status)
{
    // Set first, so a receiver that calls status() reads the new value.
    status_ = status;
    emit statusAssigned(status);
}

QCoro::Task<> DaemonManager::start()
{
    co_await updateStatus();
    if (needsRepair(status_)) {
        AppLogger::info(QStringLiteral("Daemon first status was ") + toRaw(status_) +
                        QStringLiteral(", recovering..."));
        reinstall();
    }
}

QCoro::Task<> DaemonManager::updateStatus()
{
    DaemonStatus next = DaemonStatus::notRegistered;
    switch (service_->status()) {
    case ServiceStatus::notRegistered:
        next = DaemonStatus::notRegistered;
        break;
    case ServiceStatus::enabled: {
        // An enabled service counts as insecure until a ping succeeds; a missing client leaves it
        // so.
        next = DaemonStatus::insecure;
        if (DaemonClient* client = DaemonClient::shared()) {
            try {
                co_await client->ping();
                next = DaemonStatus::connected;
            } catch (const std::exception&) {
                // Unreachable or refused: the daemon is registered but cannot be trusted to answer.
            }
        }
        break;
    }
    case ServiceStatus::requiresApproval:
        next = DaemonStatus::requiresApproval;
        break;
    case ServiceStatus::notFound:
        next = DaemonStatus::notFound;
        break;
    }
    // One assignment per check, made after the ping, so subscribers never see an intermediate
    // state.
    assignStatus(next);
    AppLogger::info(QStringLiteral("Updated Daemon status: ") + toRaw(next));
}

std::shared_ptr<DaemonInstallTask> DaemonManager::reinstall()
{
    if (installTask_) {
        return installTask_;
    }
    // Set before the run is queued, so a second call made before the event loop turns gets this
    // same task.
    installTask_ = std::make_shared<DaemonInstallTask>();
    QTimer::singleShot(0, this, [this, task = installTask_] { runReinstall(task); });
    return installTask_;
}

QCoro::Task<> DaemonManager::runReinstall(std::shared_ptr<DaemonInstallTask> task)
{
    AppLogger::info(QStringLiteral("Daemon reinstalling with status ") + toRaw(status_));
    if (needsRepair(status_)) {
        bool unregistered = true;
        try {
            co_await unregisterService();
        } catch (const std::exception& error) {
            AppLogger::error(error);
            unregistered = false;
        }
        if (unregistered) {
            co_await ClockSleep(clock_, reregisterDelayMilliseconds, this, sleepingReinstall_);
        }
    }
    // Kept, not thrown: the status read afterwards decides. A failed registration whose daemon
    // still answers ends as a success.
    std::optional<QString> registrationError;
    try {
        co_await registerService();
    } catch (const std::exception& error) {
        AppLogger::error(error);
        registrationError = DaemonInstallError::describe(error);
    }
    co_await updateStatus();
    // Released before finish(), because finished() can resume waiters at once, and a reinstall()
    // called from there must start a new run. The task parameter keeps the object alive until
    // then.
    installTask_.reset();
    if (status_ == DaemonStatus::connected || status_ == DaemonStatus::requiresApproval) {
        task->finish(nullptr);
    } else {
        task->finish(std::make_exception_ptr(DaemonInstallError(status_, registrationError)));
    }
}

QCoro::Task<> DaemonManager::registerService()
{
    AppLogger::info(QStringLiteral("Registering daemon: ") + daemonIdentifier_);
    co_await service_->registerService();
    AppLogger::info(QStringLiteral("Daemon registered successfully"));
}

QCoro::Task<> DaemonManager::unregisterService()
{
    AppLogger::info(QStringLiteral("Unregistering daemon: ") + daemonIdentifier_);
    co_await service_->unregister();
    AppLogger::info(QStringLiteral("Daemon unregistered successfully"));
}

// A failed unregistration throws past the update, so the last published status stays.
QCoro::Task<> DaemonManager::uninstall()
{
    co_await unregisterService();
    co_await updateStatus();
}

QCoro::Task<bool> DaemonManager::fixLegacyFilePermissions()
{
    DaemonClient* client = DaemonClient::shared();
    if (!client) {
        // The exception is stored in the returned task and reaches the caller when it awaits.
        throw IpcError(IpcError::Code::connectionFailed, QStringLiteral("No daemon client"));
    }
    co_return co_await client->fixLegacyFilePermissions();
}

QCoro::Task<bool> DaemonManager::killIdleassetsd()
{
    DaemonClient* client = DaemonClient::shared();
    if (!client) {
        throw IpcError(IpcError::Code::connectionFailed, QStringLiteral("No daemon client"));
    }
    co_return co_await client->killIdleassetsd();
}
