#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

class Bundle;
class DaemonCoordinating;
class DebugWindow;
class IdleHeapTrimmer;
class PlayerCoordinator;
class Preferences;
class ScreenProvider;
class TerminateClientListener;

// The client's shell: the launch sequence, which reports the client's identity in the shared suite and
// creates the coordinators in a fixed order, and the terminate request of the main application.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // The launch steps after the identity is reported, in order; tests give their own.
    struct Launch {
        std::function<void()> startCrashReporting;
        std::function<void()> configureAnalytics;
        std::function<void()> trackLaunch;
        std::function<void()> startDaemonCoordinator;
        std::function<void()> createSnapshotManager;
        std::function<void()> createPlayerManager;
        std::function<void()> createPlayerCoordinator;
        std::function<void()> createStatusItem;
        // Subscribes to the terminate-client notification; the listener is kept for the process's life.
        std::function<std::unique_ptr<TerminateClientListener>(AppDelegate&)> listenForTermination;
        std::function<void()> terminate;
        // Ends every player's playback and closes its window, on the way out.
        std::function<void()> stopPlayers;
    };

    // The client's own services.
    AppDelegate();
    AppDelegate(Preferences& suite, const Bundle& bundle, Launch launch);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // Logs the quit and stops the players, whatever ended the loop (the menu, a request, a signal).
    void applicationWillTerminate();
    bool applicationSupportsSecureRestorableState() const { return true; }

    // Quits when the object, a text of process identifiers joined by ",", names `processIdentifier`.
    void handleTerminationRequest(const QVariant& object, qint64 processIdentifier);
    void handleTerminationRequest(const QVariant& object);

    // Reads each part of `text`, split at ",", as a signed 32-bit decimal number ("+" allowed, no white
    // space); parts that do not read are left out.
    static QList<qint32> processIdentifiers(const QString& text);

    // Gives the heap's free pages back to the system once the players have settled after a change: a
    // removed screen's player frees its decoder's frames and threads' memory, which the allocator would
    // otherwise keep for good.
    static void trimHeapAfterPlayerChanges(PlayerCoordinator& coordinator, IdleHeapTrimmer& trimmer);

    // The client's screens and daemon coordinator, made on first use.
    static ScreenProvider& clientScreens();
    static DaemonCoordinating& clientDaemonCoordinator();

    DebugWindow* debugWindow() const { return debugWindow_; }
    void setDebugWindow(DebugWindow* window) { debugWindow_ = window; }

private:
    static Launch clientLaunch();

    Preferences& suite_;
    std::unique_ptr<Bundle> bundle_;
    Launch launch_;
    std::unique_ptr<TerminateClientListener> cancellables_;
    DebugWindow* debugWindow_ = nullptr;
};
