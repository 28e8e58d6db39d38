#pragma once

#include "IpcError.h"
#include "IpcFrameBuffer.h"
#include "IpcLineThrottle.h"
#include "IpcRoute.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QLocalServer;
struct IpcPeer;

// Serves named routes on a Unix domain socket. A connection is accepted only from a process whose
// executable is on the allow-list; everyone else is refused before any handler runs. On an accepted
// connection only that process is heard: bytes the kernel names as written by any other process (one
// that was handed the socket), or by it once it runs another program, refuse the connection. The server
// opens each connection with a frame that accepts the client ({"accepted": true}) or refuses it
// ({"error": …}); requests follow ({"route", "message"}), each answered by {"reply"} or {"error"}. Handlers
// run one at a time on the server's thread and reply after their work is done.
//
// What a peer can hold is bounded: a frame must arrive whole within the frame deadline, at most
// `maximumConnections` stay open (a new one closes the connection idle the longest), and a connection
// whose unsent replies pass `maximumUnsentBytes` is closed. Refused and closed connections are reported
// at most once per executable per minute, with the number in between; requests answered with an error
// (unknown routes, undecodable frames and messages, failed handlers) the first few per executable per
// minute, then as a count, so that a client sending thousands a second cannot flood the log.
class IpcServer : public QObject {
    Q_OBJECT

public:
    struct Limits {
        int frameDeadlineMilliseconds = 5000;
        int maximumConnections = 64;
        qint64 maximumUnsentBytes = 1024 * 1024;
        // Of refused connections and of failed requests alike.
        qint64 refusalReportIntervalMilliseconds = 60 * 1000;
    };

    // Failed requests of one executable reported in each interval before they are only counted.
    static constexpr int reportedFailuresPerInterval = 10;

    using Handler = std::function<QJsonValue(const QJsonValue& message)>;
    using ErrorHandler = std::function<void(const IpcError& error)>;

    IpcServer(QString socketPath, QStringList allowedExecutables, QObject* parent = nullptr);
    IpcServer(QString socketPath, QStringList allowedExecutables, Limits limits, QObject* parent = nullptr);
    ~IpcServer() override;

    QString socketPath() const { return socketPath_; }
    QStringList allowedExecutables() const { return allowedExecutables_; }

    template <typename Message, typename Reply>
    void handle(const IpcRoute<Message, Reply>& route, std::function<Reply(const Message&)> handler)
    {
        handleRaw(route.name, [handler = std::move(handler)](const QJsonValue& message) {
            return IpcCodec<Reply>::encode(handler(IpcCodec<Message>::decode(message)));
        });
    }
    void handleRaw(const QString& route, Handler handler);
    // Receives every error of the server: refused peers, bad frames, failed handlers.
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

    // Creates the socket's folder when it is missing (mode 0755) and requires it to belong to this
    // process's user and be writable by it alone; replaces a stale socket. Throws IpcError(listenFailed).
    void listen();

    int openConnections() const { return int(connections_.size()); }

private:
    struct Connection;

    void accept(int descriptor);
    void makeRoom();
    // Reports a refused or closed connection, at most once per executable per interval.
    void reportThrottled(const IpcError& error, const QString& executable);
    // Reports a request answered with `error` unless the executable's share of the interval is used up.
    void reportFailedRequest(const IpcError& error, const QString& executable);
    // Reports `error` when `throttle` lets the executable's line through, with the number of `heldBack`
    // lines since the last one.
    void reportThrottled(IpcLineThrottle& throttle, const QString& heldBack, const IpcError& error,
                         const QString& executable);
    std::optional<QString> refusalReason(Connection& connection, quint64 acceptedAt) const;
    // Why bytes that `writer` wrote are not heard on the connection; nothing when they are.
    std::optional<QString> writerRefusal(const Connection& connection, IpcPeer writer) const;
    // Reports the refusal (throttled), sends it and closes the connection.
    void refuse(Connection* connection, const QString& reason);
    // Sends the error, then closes the connection.
    void fail(Connection* connection, const IpcError& error);
    void send(Connection* connection, const QByteArray& bytes);
    void flush(Connection* connection);
    void receive(Connection* connection);
    // Answers the whole frames received; false when the connection ended.
    bool serveFrames(Connection* connection);
    QJsonObject dispatch(const Connection& connection, const QJsonObject& request);
    void report(const IpcError& error);
    // Marks the connection as the most recently active.
    void touch(Connection* connection);
    void close(Connection* connection);

    QString socketPath_;
    QStringList allowedExecutables_;
    Limits limits_;
    QLocalServer* server_;
    QList<Connection*> connections_; // the accepted ones, least recently active first
    IpcLineThrottle refusals_;
    IpcLineThrottle failedRequests_;
    QHash<QString, Handler> handlers_;
    ErrorHandler errorHandler_;
};
