#pragma once

#include "AppLogger.h"
#include "IpcLineThrottle.h"
#include "IpcServer.h"

#include <QString>
#include <memory>
#include <optional>

// The daemon: serves the three routes to the installed clients of the bundle that holds it.
class DaemonServer {
public:
    struct Options {
        // Where to listen; by default the socket of the launch daemon's Mach service.
        std::optional<QString> socketPath;
        // The folder under which the legacy store's paths lie.
        QString storeRoot = QStringLiteral("/var/lib/vistrel/system");
        // The group that gets the legacy store; its members' wallpaper agents stage files there.
        QString group = QStringLiteral("vistrel");
        // The aerial asset service ended by "killIdleassetsd".
        QString serviceProcessName = QStringLiteral("idleassetsd");
        // A client may send thousands of requests a second: the lines of the first few requests of a
        // route in an interval are logged, the rest are counted and reported once it has passed.
        qint64 requestLogIntervalMilliseconds = 60 * 1000;
    };

    DaemonServer();
    explicit DaemonServer(Options options);

    static DaemonServer& shared();

    void setOptions(Options options);
    const Options& options() const { return options_; }

    // Serves for good; returns only by throwing (ServiceError when the process is no daemon of an
    // application bundle, IpcError when it cannot listen).
    [[noreturn]] void start();
    // The three routes' handlers, on the server that start() created or on one given (tests).
    void registerRoutes(IpcServer& server);

    // Gives the legacy store to root and the group: folders 2775, the manifest 0664, through
    // descriptors opened from the store root without following any link. Every failure, including a
    // link or an item of the wrong kind where the store expects its own, is logged and answered false.
    bool fixLegacyFilePermissions();
    // Sends SIGTERM to the service's processes that run as this daemon's user; true also when none
    // runs. Throws DaemonServerError when the processes cannot be listed.
    bool killIdleassetsd();

    IpcServer* server() const { return server_.get(); }

private:
    static constexpr int loggedRequestsPerInterval = 10;

    // Starts serving a request of `route`: whether its info lines are logged, and if so the note of
    // the requests served without lines since the last one ("" when there were none).
    std::optional<QString> beginRequest(const QString& route);
    // An info line of the request being served, unless its lines are held back.
    void info(const QString& message, AppLogger::Location location = AppLogger::Location::current()) const;

    Options options_;
    std::unique_ptr<IpcServer> server_;
    IpcLineThrottle requestLines_;
    bool quiet_ = false;
};
