/*
 * Ties one process of the shipped wallpaper client to playback. The constructor resolves the
 * shipped bundle and waits for the observer's first report, which runs startUp(): stale clients
 * are asked to quit, the client is launched if no valid one runs, and then the subscriptions are
 * made. From there observer reports set isClientRunning_, playback changes lead to launches, and a
 * lost client stops playback. launchClient() is the single place that starts a process;
 * isLaunching_, the grace timer and the unseen pid keep overlapping requests from starting a
 * second copy.
 */
#include "ClientManager.h"

#include "AlertPresenter.h"
#include "AppLogger.h"
#include "Bundle.h"
#include "DistributedNotificationSignal.h"
#include "NotificationName.h"
#include "PlayerManager.h"
#include "SimpleError.h"

#include <QCoroFuture>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtConcurrent>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// current() is evaluated here, so this gives the path of this source file whoever calls it.
QString fileName()
{
    return QString::fromUtf8(std::source_location::current().file_name());
}

// canonicalFilePath() is empty for a path that does not exist, for example a bundle deleted while
// its process runs; the cleaned path then still allows a comparison, "/a/../b" becoming "/b".
QString canonical(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

QString dateText(const std::optional<QDateTime>& date)
{
    return date && date->isValid() ? date->toString(Qt::ISODateWithMs) : QStringLiteral("unknown");
}

// A failed start is kept in the task and thrown again where launchClient() awaits it.
QCoro::Task<qint64> launchDetached(const QString& executablePath)
{
    const QString executable = executablePath;
    qint64 pid = 0;
    // The detached client outlives this application. It gets no arguments and works in the folder
    // of its executable.
    if (!QProcess::startDetached(executable, {}, QFileInfo(executable).absolutePath(), &pid)) {
        throw SimpleError(QStringLiteral("The wallpaper client could not be started: ") + executable);
    }
    co_return pid;
}

// The signal is a broadcast without a reply: returning from here does not mean that a client has
// received it or quit, which is why a forced launch waits separately.
void postTerminateRequest(const QString& pids)
{
    const DistributedNotificationSignal signal =
        DistributedNotificationSignal::forName(NotificationName::terminateClient());
    QDBusMessage message = QDBusMessage::createSignal(signal.path, signal.interface, signal.member);
    message << pids;
    QDBusConnection::sessionBus().send(message);
}

QCoro::Task<void> presentAlert(const QString& message)
{
    // The coroutine may suspend while the caller's string goes away, so the frame keeps its own
    // copy.
    const QString text = message;
    QCoro::Task<void> shown = AlertPresenter::shared()->present(text);
    co_await shown;
}

// Each pid is watched through a pidfd, so a pid handed out again is never mistaken for the old one.
void waitForExitBlocking(const QList<qint32>& pids, int timeoutMillis)
{
    QList<pollfd> watched;
    for (const qint32 pid : pids) {
        // A pid that cannot be opened, such as one whose process has already gone, is left out and
        // does not hold up the wait.
        const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
        if (fd >= 0) {
            watched.append({fd, POLLIN, 0});
        }
    }
    // One deadline covers the whole loop: with 2000 ms and a first exit after 1500 ms, the
    // remaining processes get 500 ms.
    QDeadlineTimer deadline(timeoutMillis);
    while (!watched.isEmpty() && !deadline.hasExpired()) {
        // A pidfd becomes readable when its process exits. Zero means the time ran out and a
        // negative result an error; both end the wait early.
        if (::poll(watched.data(), nfds_t(watched.size()), int(deadline.remainingTime())) <= 0) {
            break;
        }
        // Going backwards keeps removeAt() from shifting entries not yet visited: removing index 1
        // of 3 moves the last one, which has been checked already.
        for (qsizetype index = watched.size() - 1; index >= 0; --index) {
            if (watched[index].revents != 0) {
                ::close(watched[index].fd);
                watched.removeAt(index);
            }
        }
    }
    // What is left here had not been seen to exit; the descriptors are still owned by this
    // function and must be closed.
    for (const pollfd& entry : watched) {
        ::close(entry.fd);
    }
}

// Moves the blocking poll to a pool thread so that the main thread's event loop keeps running. The
// lambda captures copies because it runs on another thread.
QCoro::Task<void> waitForExit(const QList<qint32>& pids, int timeoutMillis)
{
    const QList<qint32> waited = pids;
    const int timeout = timeoutMillis;
    QFuture<void> done = QtConcurrent::run([waited, timeout] { waitForExitBlocking(waited, timeout); });
    co_await done;
}

} // namespace

ClientManager::Dependencies ClientManager::systemDependencies()
{
    // The values follow the declaration order of Dependencies, and launchGrace, left out at the
    // end, keeps its default of 5000 ms. Signal 0 delivers nothing and just tests for the process;
    // EPERM means that it exists but may not be signalled, so it counts as running.
    return {QDir(Bundle::main().resourcePath()).filePath(QStringLiteral("VistrelWallpaper.app")),
            RunningApplicationSource::system(),
            &PlayerManager::shared(),
            launchDetached,
            postTerminateRequest,
            presentAlert,
            waitForExit,
            [](qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }};
}

ClientManager::ClientManager(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies))
{
    AppLogger::setEmoji(QString::fromUtf8("\U0001F30C"), fileName());
    // Symbolic links are resolved once here, as isValidClient() compares canonical paths with this
    // value. A bundle that does not exist gives an empty string, which the check below catches.
    clientUrl_ = QFileInfo(dependencies_.clientBundlePath).canonicalFilePath();
    const Bundle client(clientUrl_);
    if (clientUrl_.isEmpty() || !client.infoDictionary()) {
        missingClientMessage_ =
            QStringLiteral("The wallpaper client is missing from %1; wallpapers cannot play.")
                .arg(dependencies_.clientBundlePath);
        AppLogger::error(*missingClientMessage_);
        // clientObserver_ stays null from here on; terminateInvalidClients() and launchClient()
        // test for that and do nothing.
        return;
    }
    clientInfo_ = client.info();
    AppLogger::info(QStringLiteral("Wallpaper Client Manager initialized for ") +
                    clientInfo_.debugDescription());
    clientObserver_ = std::make_unique<AppObserver>(QString::fromLatin1(clientBundleIdentifier),
                                                    dependencies_.applications);
    // Nothing reacts to playback or to the client before the first launch decision.
    connect(
        clientObserver_.get(), &AppObserver::clientsChanged, this,
        [this] {
            // Must come before startUp(), because ensureClientRunning() reads the flag set here
            // instead of checking the clients itself.
            initialUpdate();
            QCoro::connect(startUp(), this, [this] { emit startUpFinished(); });
        },
        Qt::SingleShotConnection);
}

ClientManager::~ClientManager() = default;

// Brings the client up whether or not playback is active. The order matters: the terminate pass
// records the pids that the forced launch waits for.
QCoro::Task<void> ClientManager::startUp()
{
    terminateInvalidClients(false);
    QCoro::Task<void> ensured = ensureClientRunning(true);
    co_await ensured;
    setUpSubscriptions();
}

void ClientManager::initialUpdate()
{
    setClientRunning(anyValidClient());
    AppLogger::info(QStringLiteral("Received initial update from Client observer: %1 clients, isRunning: %2")
                        .arg(clientObserver_->clients().size())
                        .arg(isClientRunning_ ? QStringLiteral("true") : QStringLiteral("false")));
}

// Replaces the single-shot connection of the constructor with lasting ones, and catches up with
// whatever changed while startUp() was suspended.
void ClientManager::setUpSubscriptions()
{
    subscribed_ = true;
    connect(clientObserver_.get(), &AppObserver::clientsChanged, this, [this] {
        // A launched client counts as running until a report shows it (or its grace ends): a report
        // made before the new process was listed says nothing about it.
        const bool running = anyValidClient();
        if (running) {
            launchedClientGrace_ = QDeadlineTimer();
        }
        // The observer's map is keyed by 32-bit pids. Once the launched process is listed, its pid
        // must no longer hold back launches, or a restart after it quits could be taken for the
        // same launch.
        if (clientObserver_->clients().contains(qint32(unseenLaunchedPid_))) {
            unseenLaunchedPid_ = 0;
        }
        setClientRunning(running);
    });
    // Reports that came during the launch had no handler, so the flag is worked out afresh.
    setClientRunning(anyValidClient());
    connect(dependencies_.playerManager, &PlayerManager::configurationChanged, this,
            [this](const PlayerConfiguration& configuration) {
                handlePlaybackStateChange(configuration.playbackState);
            });
    // The signal announces later changes, so the present state is passed in by hand. If the new
    // client is not listed yet, the resulting request is skipped within the launch grace.
    handlePlaybackStateChange(dependencies_.playerManager->configuration().playbackState);
    // Connected last so that the refresh above cannot reach the handler: a client launched but not
    // yet listed would look like one that quit, and playback would be stopped.
    connect(this, &ClientManager::isClientRunningChanged, this,
            &ClientManager::handleClientRunningStateChange);
}

// The flag changes before the signal goes out, so handlers read the new value; a repeated value
// emits nothing.
void ClientManager::setClientRunning(bool running)
{
    if (isClientRunning_ != running) {
        isClientRunning_ = running;
        emit isClientRunningChanged(running);
    }
}

bool ClientManager::anyValidClient() const
{
    const AppObserver::Clients& clients = clientObserver_->clients();
    return std::any_of(clients.begin(), clients.end(),
                       [this](const AppObserver::Client& client) { return isValidClient(client); });
}

// A client is valid when it runs from the shipped bundle's path, that bundle still has its info
// dictionary, and its bundle info equals the one read at construction. A copy of the same version
// in another folder is therefore rejected.
bool ClientManager::isValidClient(const AppObserver::Client& client) const
{
    const RunningApplication& application = client.application;
    if (application.bundleUrl.isEmpty() || canonical(application.bundleUrl) != clientUrl_) {
        return false;
    }
    if (!Bundle(canonical(application.bundleUrl)).infoDictionary()) {
        return false;
    }
    const std::optional<BundleInfo> running = getRunningProcessBundleInfo(application);
    return running && *running == clientInfo_;
}

// The info comes from the bundle on disk, not from the process. After an update in place the disk
// would show the new version for an old process, so the executable's modification time is compared
// with the launch time first.
std::optional<BundleInfo>
ClientManager::getRunningProcessBundleInfo(const RunningApplication& application) const
{
    if (!application.bundleIdentifier || application.bundleUrl.isEmpty()) {
        return std::nullopt;
    }
    const QString bundlePath = application.bundleUrl.toLocalFile();
    // "/x/VistrelWallpaper.app" leads to
    // "/x/VistrelWallpaper.app/Contents/MacOS/VistrelWallpaper". If that file does not exist, the
    // date check is skipped.
    const QString executable =
        QDir(bundlePath)
            .filePath(QStringLiteral("Contents/MacOS/") + QFileInfo(bundlePath).completeBaseName());
    if (QFileInfo::exists(executable)) {
        struct stat status {};
        if (::stat(QFile::encodeName(executable).constData(), &status) != 0) {
            AppLogger::error(QStringLiteral("Failed to check executable modification date: ") +
                             QString::fromLocal8Bit(std::strerror(errno)));
            return std::nullopt;
        }
        // Seconds and nanoseconds are joined into milliseconds: 5 s and 250000000 ns give 5250.
        const QDateTime modified = QDateTime::fromMSecsSinceEpoch(
            qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000, Qt::UTC);
        const std::optional<QDateTime> launched =
            application.launchDate.isValid() ? std::optional(application.launchDate) : std::nullopt;
        const QString dates = QStringLiteral("Executable date: %1, Launch date: %2")
                                  .arg(dateText(modified), dateText(launched));
        // An executable written at 12:00 marks a process launched at 11:00 as outdated; equal
        // times do not. Without a launch date the age cannot be judged and the bundle info
        // decides.
        if (launched && modified > *launched) {
            AppLogger::info(
                QStringLiteral("Executable was modified after process launch - process is outdated"));
            AppLogger::info(dates);
            // The placeholder texts make the comparison with clientInfo_ fail, while diagnosis()
            // can still print them.
            return BundleInfo{application.bundleIdentifier, QStringLiteral("outdated"),
                              QStringLiteral("outdated")};
        }
        AppLogger::info(dates);
    }
    const Bundle bundle(bundlePath);
    if (!bundle.infoDictionary()) {
        return std::nullopt;
    }
    return bundle.info();
}

// Goes through the checks of isValidClient() in the same order to name the first that failed. It
// expects a client already rejected there: the last message reports a mismatch without testing for
// one.
QString ClientManager::diagnosis(const RunningApplication& application) const
{
    const QString pid = QString::number(application.pid);
    if (application.bundleUrl.isEmpty()) {
        return QStringLiteral("Client %1 has no bundle URL").arg(pid);
    }
    if (canonical(application.bundleUrl) != clientUrl_) {
        return QStringLiteral("Client %1 has wrong bundle URL: %2 != %3")
            .arg(pid, application.bundleUrl.toString(), QUrl::fromLocalFile(clientUrl_).toString());
    }
    const std::optional<BundleInfo> running = getRunningProcessBundleInfo(application);
    if (!running) {
        return QStringLiteral("Client %1 couldn't get running bundle info").arg(pid);
    }
    return QStringLiteral("Client %1 version mismatch - Running: %2, Expected: %3")
        .arg(pid, running->debugDescription(), clientInfo_.debugDescription());
}

void ClientManager::terminateInvalidClients(bool forceAll)
{
    if (!clientObserver_) {
        return;
    }
    QStringList pids;
    QList<qint32> selected;
    for (const AppObserver::Client& client : clientObserver_->clients()) {
        // With forceAll every listed client is selected, valid ones too, and no diagnosis is
        // logged.
        if (!forceAll) {
            if (isValidClient(client)) {
                continue;
            }
            AppLogger::info(diagnosis(client.application));
        }
        pids << QString::number(client.application.pid);
        selected << client.application.pid;
    }
    // Without a match no request is sent, and terminated_ keeps the pids of an earlier one.
    if (pids.isEmpty()) {
        return;
    }
    // Pids 12 and 34 travel as the single text "12,34".
    const QString text = pids.join(QLatin1Char(','));
    AppLogger::info(QStringLiteral("Terminating invalid clients: (") + text + QLatin1Char(')'));
    terminated_ = selected;
    dependencies_.requestTermination(text);
}

QCoro::Task<void> ClientManager::ensureClientRunning(bool forceNewInstance)
{
    const bool forced = forceNewInstance;
    AppLogger::info(QStringLiteral("Valid client running: ") +
                    (isClientRunning_ ? QStringLiteral("true") : QStringLiteral("false")));
    // Relies on the flag from the last observer report, so a client launched a moment ago may not
    // count yet; launchClient() has its own guards for that.
    if (isClientRunning_) {
        co_return;
    }
    QCoro::Task<void> launched = launchClient(forced);
    co_await launched;
}

QString ClientManager::clientExecutablePath() const
{
    return QDir(clientUrl_)
        .filePath(QStringLiteral("Contents/MacOS/") + QFileInfo(clientUrl_).completeBaseName());
}

QCoro::Task<void> ClientManager::launchClient(bool forceNewInstance)
{
    const bool forced = forceNewInstance;
    if (!clientObserver_) {
        co_return;
    }
    // The client launched last is still starting: this request is the same launch.
    const bool launchedStillStarting = unseenLaunchedPid_ != 0 && dependencies_.isProcessRunning &&
                                       dependencies_.isProcessRunning(unseenLaunchedPid_);
    // A launch under way stops any request, while the grace and the unseen pid stop just the
    // unforced ones. With a 5 s grace, a request after 3 s is skipped by the timer, and one after
    // 7 s is still skipped if the process runs unlisted. Before the first launch the timer counts
    // as expired.
    if (isLaunching_ || (!forced && (!launchedClientGrace_.hasExpired() || launchedStillStarting))) {
        AppLogger::info(
            QStringLiteral("Client launch already in progress, skipping duplicate launch request."));
        co_return;
    }
    // Set before the first suspension, so that a request arriving during an await sees it. Each
    // way out below has to clear it again, or no later launch could start.
    isLaunching_ = true;
    AppLogger::info(QStringLiteral("Launching wallpaper client..."));
    const QString executable = clientExecutablePath();
    std::optional<QString> failure;
    if (!forced) {
        // An instance of the shipped executable already answers for the client.
        for (const AppObserver::Client& client : clientObserver_->clients()) {
            // Both paths are resolved, so a client started through a symbolic link matches as
            // well.
            if (!client.application.isTerminated &&
                QFileInfo(client.application.executablePath).canonicalFilePath() ==
                    QFileInfo(executable).canonicalFilePath()) {
                AppLogger::info(QStringLiteral("Wallpaper client launched successfully: %1 - %2")
                                    .arg(client.application.pid)
                                    .arg(client.application.bundleIdentifier.value_or(
                                        QStringLiteral("<unknown bundle id>"))));
                isLaunching_ = false;
                co_return;
            }
        }
    } else if (!terminated_.isEmpty()) {
        // Taking the list out keeps a later forced launch from waiting for the same pids again.
        const QList<qint32> asked = std::exchange(terminated_, {});
        // Waits up to two seconds for the old clients; the launch goes ahead even if some are
        // still running.
        QCoro::Task<void> exited = dependencies_.waitForExit(asked, 2000);
        co_await exited;
    }
    try {
        QCoro::Task<qint64> started = dependencies_.launch(executable);
        const qint64 pid = co_await started;
        // Grace and pid are set after a successful start, so a failed attempt adds no new hold on
        // the next request.
        launchedClientGrace_.setRemainingTime(dependencies_.launchGrace);
        unseenLaunchedPid_ = pid;
        AppLogger::info(QStringLiteral("Wallpaper client launched successfully: %1 - %2")
                            .arg(pid)
                            .arg(clientInfo_.id.value_or(QStringLiteral("<unknown bundle id>"))));
    } catch (const Error& error) {
        // co_await is not allowed inside a catch handler, so the text is carried out and the alert
        // shown below.
        failure = error.localizedDescription();
    }
    if (failure) {
        AppLogger::warning(QStringLiteral("Failed to launch wallpaper client"));
        AppLogger::error(*failure);
        // isLaunching_ stays set until the alert is dismissed; requests made meanwhile are skipped
        // and cannot pile up further alerts.
        QCoro::Task<void> shown = dependencies_.presentError(*failure);
        co_await shown;
    }
    isLaunching_ = false;
}

// Runs on every configuration change, including ones that leave the playback state alone. The
// unforced launch makes repeated calls harmless while a client is starting.
void ClientManager::handlePlaybackStateChange(PlaybackState state)
{
    if (state != PlaybackState::playing || isClientRunning_) {
        return;
    }
    AppLogger::info(QStringLiteral("Playback is active, but client is not running. Launching client..."));
    QCoro::connect(launchClient(false), this, [] {});
}

void ClientManager::handleClientRunningStateChange(bool running)
{
    if (running || dependencies_.playerManager->configuration().playbackState != PlaybackState::playing) {
        return;
    }
    AppLogger::info(QStringLiteral("Client quit while playback was active - stopping playback"));
    // Storing the stopped state also keeps handlePlaybackStateChange() from relaunching a client
    // that has just quit.
    dependencies_.playerManager->updateStoredConfiguration(
        [](PlayerConfiguration& configuration) { configuration.playbackState = PlaybackState::stopped; });
}
