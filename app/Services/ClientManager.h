#pragma once

#include "AppObserver.h"
#include "BundleInfo.h"
#include "PlaybackState.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class PlayerManager;

// Decides whether the wallpaper client runs: asks stale instances of it to quit at start-up, launches
// the copy shipped in the main bundle when playback is active and no valid instance runs, and stops
// playback when the client quits while playing. Main thread only.
//
// A missing shipped client is not fatal: it is logged, missingClientMessage() says so for an alert,
// and the manager does nothing else.
class ClientManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isClientRunning READ isClientRunning NOTIFY isClientRunningChanged)

public:
    static constexpr const char* clientBundleIdentifier = "com.norvane.Vistrel.Wallpaper";
    // How long a launched client that the observer has not reported yet counts as launched.
    static constexpr int launchGraceMillis = 5000;

    struct Dependencies {
        // The shipped client: "<main bundle>/Contents/Resources/VistrelWallpaper.app".
        QString clientBundlePath;
        std::shared_ptr<RunningApplicationSource> applications;
        PlayerManager* playerManager = nullptr;
        // Starts the executable (an argument list, no shell) and gives its pid; throws Error.
        std::function<QCoro::Task<qint64>(const QString& executablePath)> launch;
        // Sends the terminate request with its object text.
        std::function<void(const QString& pids)> requestTermination;
        // Shows an error until the user dismisses it.
        std::function<QCoro::Task<void>(const QString& message)> presentError;
        // Waits at most the given milliseconds for the processes to exit.
        std::function<QCoro::Task<void>(const QList<qint32>& pids, int timeoutMillis)> waitForExit;
        // Whether the process still runs.
        std::function<bool(qint64 pid)> isProcessRunning;
        std::chrono::milliseconds launchGrace{launchGraceMillis};
    };

    // The main bundle's client, the system's processes, the shared player manager, detached processes,
    // the session-bus notification and the toolkit's alerts.
    static Dependencies systemDependencies();

    explicit ClientManager(Dependencies dependencies, QObject* parent = nullptr);
    ~ClientManager() override;

    bool isClientRunning() const { return isClientRunning_; }
    // Why the manager is inert; nothing when the shipped client was found.
    std::optional<QString> missingClientMessage() const { return missingClientMessage_; }
    const BundleInfo& clientInfo() const { return clientInfo_; }
    AppObserver* clientObserver() const { return clientObserver_.get(); }

    void terminateInvalidClients(bool forceAll);
    QCoro::Task<void> ensureClientRunning(bool forceNewInstance);
    // Never throws: a failure is logged and shown.
    QCoro::Task<void> launchClient(bool forceNewInstance);
    bool isValidClient(const AppObserver::Client& client) const;
    std::optional<BundleInfo> getRunningProcessBundleInfo(const RunningApplication& application) const;
    void handlePlaybackStateChange(PlaybackState state);
    void handleClientRunningStateChange(bool running);

    // The start-up sequence after the first map: the terminate pass, the forced launch, then subscriptions.
    QCoro::Task<void> startUp();

signals:
    void isClientRunningChanged(bool running);
    void startUpFinished();

private:
    // Takes the observer's first map after construction.
    void initialUpdate();
    void setUpSubscriptions();
    void setClientRunning(bool running);
    bool anyValidClient() const;
    QString diagnosis(const RunningApplication& application) const;
    QString clientExecutablePath() const;

    Dependencies dependencies_;
    QString clientUrl_;
    BundleInfo clientInfo_;
    std::optional<QString> missingClientMessage_;
    std::unique_ptr<AppObserver> clientObserver_;
    bool isClientRunning_ = false;
    bool isLaunching_ = false;
    bool subscribed_ = false;
    // Set by a launch until the observer next reports the clients: a launched client the observer has
    // not seen yet still counts as launched, so that no second copy starts meanwhile.
    QDeadlineTimer launchedClientGrace_;
    // The client launched last while the observer has not listed it: on a busy machine it can take longer
    // than the grace to be seen, and while it runs it is still the launch in progress.
    qint64 unseenLaunchedPid_ = 0;
    // The pids the last terminate request named, which a forced launch waits for.
    QList<qint32> terminated_;
};
