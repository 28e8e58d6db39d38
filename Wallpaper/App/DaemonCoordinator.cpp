#include "DaemonCoordinator.h"

#include "AerialEnvironment.h"

#include "AppLogger.h"
#include "DaemonManager.h"
#include "PreferencesError.h"
#include "SharedSettings.h"

#include <QPointer>
#include <QTimer>
#include <source_location>

namespace {

constexpr qint64 pollingIntervalMilliseconds = 3000;

// The first system whose aerial store is per user and needs no daemon.
const QVersionNumber modernSystem(26, 0, 0);

QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void log(const QString& message)
{
    AppLogger::info(message);
}

} // namespace

// One run of the polling loop: sleep, ask the manager, repeat until cancelled. It holds the manager,
// never the coordinator; a cancelled run finishes the step it is in and ends.
class DaemonCoordinator::PollingTask : public std::enable_shared_from_this<PollingTask> {
public:
    PollingTask(std::shared_ptr<DaemonManaging> manager, Clock& clock, QObject* context)
        : manager_(std::move(manager)), clock_(clock), context_(context)
    {
    }

    void begin() { sleep(); }
    void cancel()
    {
        cancelled_ = true;
        sleep_.reset();
    }

private:
    void sleep()
    {
        if (cancelled_) {
            return;
        }
        std::weak_ptr<PollingTask> weak = weak_from_this();
        sleep_ = clock_.schedule(pollingIntervalMilliseconds, context_, [weak] {
            if (std::shared_ptr<PollingTask> self = weak.lock()) {
                self->poll(self);
            }
        });
    }

    QCoro::Task<> poll(std::shared_ptr<PollingTask> self)
    {
        if (cancelled_) {
            co_return;
        }
        std::shared_ptr<DaemonManaging> manager = manager_;
        QCoro::Task<> update = manager->updateStatus();
        co_await update;
        log(QStringLiteral("Polled daemon status: ") + toRaw(manager->status()));
        self->sleep();
    }

    std::shared_ptr<DaemonManaging> manager_;
    Clock& clock_;
    QPointer<QObject> context_;
    std::unique_ptr<ScheduledCall> sleep_;
    bool cancelled_ = false;
};

DaemonCoordinator& DaemonCoordinator::shared()
{
    static DaemonCoordinator* const coordinator = new DaemonCoordinator(
        SharedSettings::suite(), QVersionNumber(AerialEnvironment::emulatedSystemMajorVersion(), 0, 0),
        [] { return std::shared_ptr<DaemonManaging>(std::make_shared<DaemonManager>()); }, Clock::system());
    return *coordinator;
}

DaemonCoordinator::DaemonCoordinator(Preferences& suite, QVersionNumber systemVersion,
                                     ManagerFactory makeManager, Clock& clock, QObject* parent)
    : QObject(parent), suite_(suite), systemVersion_(std::move(systemVersion)),
      makeManager_(std::move(makeManager)), clock_(clock)
{
    AppLogger::setEmoji(QString::fromUtf8("\U0001F6F0\uFE0F"),
                        QString::fromUtf8(std::source_location::current().file_name()));
    setupObservers();
}

DaemonCoordinator::~DaemonCoordinator()
{
    if (statusPollingTask_) {
        statusPollingTask_->cancel();
    }
}

void DaemonCoordinator::setupObservers()
{
    log(QStringLiteral("DaemonCoordinator observers setup complete (no dynamic observers needed)"));
}

void DaemonCoordinator::start()
{
    log(QStringLiteral("=== DaemonCoordinator Starting ==="));
    const bool needed = shouldInitializeDaemon();
    log(QStringLiteral("shouldInitializeDaemon returned: ") + text(needed));
    if (needed) {
        log(QStringLiteral("System requires daemon - initializing"));
        initializeDaemon();
    } else {
        log(QStringLiteral("System doesn't require daemon - skipping initialization"));
    }
    logCurrentState();
}

bool DaemonCoordinator::shouldInitializeDaemon()
{
    const bool forceLegacy = suite_.get(SharedSettings::forceLegacyAerials());
    log(QStringLiteral("shouldInitializeDaemon - forceLegacy: ") + text(forceLegacy));
    if (forceLegacy) {
        log(QStringLiteral("Force legacy enabled, daemon needed"));
        return true;
    }
    if (systemVersion_ >= modernSystem) {
        log(QStringLiteral("macOS 26.0+, no daemon needed"));
        return false;
    }
    log(QStringLiteral("Legacy macOS, daemon needed"));
    return true;
}

void DaemonCoordinator::initializeDaemon()
{
    if (daemonManager_) {
        log(QStringLiteral("Daemon manager already exists"));
        return;
    }
    log(QStringLiteral("Initializing daemon manager"));
    try {
        daemonManager_ = makeManager_();
    } catch (const std::exception& error) {
        AppLogger::error(error);
    }
    emit daemonManagerChanged(daemonManager_.get());
    if (!daemonManager_) {
        AppLogger::error(QStringLiteral("Failed to create daemon manager"));
        return;
    }
    const std::shared_ptr<DaemonManaging> manager = daemonManager_;
    log(QStringLiteral("Daemon manager created successfully, initial status: ") + toRaw(manager->status()));

    cancellables_ << manager->subscribeStatus(this, [this](DaemonStatus status) { handleStatus(status); });

    const bool connected = manager->status() == DaemonStatus::connected;
    storeConnected(connected);
    log(QStringLiteral("Set initial daemon connection status to ") + text(connected));

    // Like a task started on the main thread: it runs after this call has returned.
    QTimer::singleShot(0, this, [this, manager] { updateInitialStatus(manager); });
}

QCoro::Task<> DaemonCoordinator::updateInitialStatus(std::shared_ptr<DaemonManaging> manager)
{
    QPointer<DaemonCoordinator> self = this;
    log(QStringLiteral("About to call manager.updateStatus(), current status: ") + toRaw(manager->status()));
    QCoro::Task<> update = manager->updateStatus();
    co_await update;
    log(QStringLiteral("Initial status update completed, new status: ") + toRaw(manager->status()));
    if (manager->status() == DaemonStatus::connected) {
        log(QStringLiteral("Status is connected, no polling needed"));
    } else {
        log(QStringLiteral("Status is not connected (") + toRaw(manager->status()) +
            QStringLiteral("), starting polling"));
        if (self) {
            startStatusPolling();
        }
    }
}

void DaemonCoordinator::storeConnected(bool connected)
{
    try {
        suite_.set(SharedSettings::daemonConnected(), connected);
    } catch (const PreferencesError& error) {
        AppLogger::error(QStringLiteral("Could not store the daemon connection status: ") +
                         error.localizedDescription());
    }
}

void DaemonCoordinator::handleStatus(DaemonStatus status)
{
    const bool previous = suite_.get(SharedSettings::daemonConnected());
    const bool connected = status == DaemonStatus::connected;
    storeConnected(connected);
    log(QStringLiteral("Daemon connected changed from ") + text(previous) + QStringLiteral(" to ") +
        text(connected));
    if (connected) {
        stopStatusPolling();
        log(QStringLiteral("Daemon connected! Stopping status polling."));
    } else if (!previous) {
        log(QStringLiteral("Daemon disconnected! Restarting status polling."));
        startStatusPolling();
    }
}

void DaemonCoordinator::startStatusPolling()
{
    if (!daemonManager_) {
        return;
    }
    if (statusPollingTask_) {
        statusPollingTask_->cancel();
    }
    log(QStringLiteral("Starting daemon status polling..."));
    statusPollingTask_ = std::make_shared<PollingTask>(daemonManager_, clock_, this);
    statusPollingTask_->begin();
}

void DaemonCoordinator::stopStatusPolling()
{
    log(QStringLiteral("Stopping daemon status polling."));
    if (statusPollingTask_) {
        statusPollingTask_->cancel();
    }
}

void DaemonCoordinator::logCurrentState()
{
    const bool enableAerialCreation = suite_.get(SharedSettings::enableAerialCreation());
    const bool forceLegacyAerials = suite_.get(SharedSettings::forceLegacyAerials());
    const bool needed = shouldInitializeDaemon();
    const bool hasManager = daemonManager_ != nullptr;

    log(QStringLiteral("=== DaemonCoordinator Current State ==="));
    log(QStringLiteral("enableAerialCreation: ") + text(enableAerialCreation));
    log(QStringLiteral("forceLegacyAerials: ") + text(forceLegacyAerials));
    log(QStringLiteral("shouldInitializeDaemon: ") + text(needed));
    log(QStringLiteral("hasDaemonManager: ") + text(hasManager));
    if (hasManager) {
        log(QStringLiteral("daemonStatus: ") + toRaw(daemonManager_->status()));
    }
    log(QStringLiteral("========================================"));
}
