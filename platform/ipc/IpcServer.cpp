#include "IpcServer.h"

#include "IpcPeer.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// Lives as long as its socket, which is deleted later from the event loop, so a connection that
// ends inside a handler's reply is never used after it was freed.
struct IpcServer::Connection : QObject {
    explicit Connection(QLocalSocket* socket) : QObject(socket), socket(socket)
    {
        frameDeadline.setSingleShot(true);
    }

    QLocalSocket* socket;
    IpcFrameBuffer frames;
    IpcPeer peer;
    bool open = true;
    bool closed = false;
    // Runs from a frame's first byte until the frame is whole.
    QTimer frameDeadline;
};

namespace {

IpcError listenFailed(const QString& message)
{
    return IpcError(IpcError::Code::listenFailed, message);
}

void prepareFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        if (errno != ENOENT || ::mkdir(path.constData(), 0755) != 0 ||
            ::lstat(path.constData(), &info) != 0) {
            throw listenFailed(
                QStringLiteral("Cannot create the socket folder %1: %2").arg(folder, qt_error_string(errno)));
        }
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        throw listenFailed(
            QStringLiteral("The socket folder %1 must be a folder of uid %2 that only it may change")
                .arg(folder)
                .arg(::geteuid()));
    }
}

void removeStaleSocket(const QString& socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        return;
    }
    if (!S_ISSOCK(info.st_mode)) {
        throw listenFailed(QStringLiteral("%1 exists and is not a socket").arg(socketPath));
    }
    ::unlink(path.constData());
}

} // namespace

IpcServer::IpcServer(QString socketPath, QStringList allowedExecutables, QObject* parent)
    : IpcServer(std::move(socketPath), std::move(allowedExecutables), Limits{}, parent)
{
}

IpcServer::IpcServer(QString socketPath, QStringList allowedExecutables, Limits limits, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)), allowedExecutables_(std::move(allowedExecutables)),
      limits_(limits), server_(new QLocalServer(this)), refusals_(limits.refusalReportIntervalMilliseconds)
{
    clock_.start();
    connect(server_, &QLocalServer::newConnection, this, &IpcServer::accept);
    refusalReports_.setInterval(int(std::max<qint64>(limits_.refusalReportIntervalMilliseconds / 6, 1)));
    connect(&refusalReports_, &QTimer::timeout, this, &IpcServer::reportCountedRefusals);
}

IpcServer::~IpcServer() = default;

void IpcServer::handleRaw(const QString& route, Handler handler)
{
    handlers_.insert(route, std::move(handler));
}

void IpcServer::listen()
{
    prepareFolder(QFileInfo(socketPath_).absolutePath());
    removeStaleSocket(socketPath_);
    // Anyone may connect; who is served is decided by the peer check.
    server_->setSocketOptions(QLocalServer::WorldAccessOption);
    if (!server_->listen(socketPath_)) {
        throw listenFailed(
            QStringLiteral("Cannot listen on %1: %2").arg(socketPath_, server_->errorString()));
    }
}

void IpcServer::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        const quint64 acceptedAt = IpcPeer::ticksSinceBoot();
        auto* connection = new Connection(socket);
        connect(socket, &QLocalSocket::disconnected, this, [this, connection] { close(connection); });
        if (const auto reason = refusalReason(*connection, acceptedAt)) {
            const IpcError refusal(
                IpcError::Code::peerRefused,
                QStringLiteral("Refused peer %1: %2").arg(connection->peer.describe(), *reason));
            reportThrottled(refusal, connection->peer.executable);
            fail(connection, refusal);
            continue;
        }
        // Only accepted peers count against the cap, so a refused one can never close another's connection.
        makeRoom();
        connections_.append(connection);
        // Written bytes are activity too: a client reading its replies is not idle.
        connect(socket, &QLocalSocket::bytesWritten, connection, [this, connection] { touch(connection); });
        connect(&connection->frameDeadline, &QTimer::timeout, connection, [this, connection] {
            reportThrottled(
                IpcError(IpcError::Code::connectionClosed,
                         QStringLiteral("Closed the connection of %1: a frame did not arrive within %2 ms")
                             .arg(connection->peer.describe())
                             .arg(limits_.frameDeadlineMilliseconds)),
                connection->peer.executable);
            close(connection);
        });
        // The client waits for this before it sends anything, so that a refusal always reaches it.
        socket->write(IpcFrameBuffer::encode(QJsonObject{{QStringLiteral("accepted"), true}}));
        connect(socket, &QLocalSocket::readyRead, this, [this, connection] { receive(connection); });
        if (socket->bytesAvailable() > 0) {
            receive(connection);
        }
    }
}

void IpcServer::makeRoom()
{
    while (!connections_.isEmpty() && connections_.size() >= limits_.maximumConnections) {
        Connection* idlest = connections_.first();
        reportThrottled(
            IpcError(IpcError::Code::connectionClosed,
                     QStringLiteral("Closed the connection of %1 idle the longest: %2 connections are open")
                         .arg(idlest->peer.describe())
                         .arg(connections_.size())),
            idlest->peer.executable);
        close(idlest);
    }
}

void IpcServer::reportThrottled(const IpcError& error, const QString& executable)
{
    const std::optional<int> earlier = refusals_.admit(executable, clock_.elapsed());
    if (!earlier) {
        if (!refusalReports_.isActive()) {
            refusalReports_.start();
        }
        return;
    }
    report(*earlier == 0 ? error
                         : IpcError(error.errorCode(),
                                    QStringLiteral("%1 (and %2 more refused or closed since the last report)")
                                        .arg(error.message())
                                        .arg(*earlier)));
}

void IpcServer::reportCountedRefusals()
{
    for (const IpcRefusalLog::Summary& summary : refusals_.takeDue(clock_.elapsed())) {
        report(IpcError(IpcError::Code::peerRefused,
                        QStringLiteral("Refused or closed %1 more connections of %2 in the last minute")
                            .arg(summary.refusals)
                            .arg(summary.executable.isEmpty() ? QStringLiteral("an unknown executable")
                                                              : summary.executable)));
    }
    if (refusals_.isEmpty()) {
        refusalReports_.stop();
    }
}

std::optional<QString> IpcServer::refusalReason(Connection& connection, quint64 acceptedAt) const
{
    try {
        connection.peer = IpcPeer::credentials(int(connection.socket->socketDescriptor()));
        connection.peer.readProcess(acceptedAt);
    } catch (const IpcError& error) {
        return error.message();
    }
    if (!connection.peer.runs(allowedExecutables_)) {
        return QStringLiteral("not an allowed client");
    }
    return std::nullopt;
}

void IpcServer::fail(Connection* connection, const IpcError& error)
{
    connection->open = false;
    connection->socket->write(IpcFrameBuffer::encode(QJsonObject{{QStringLiteral("error"), error.toJson()}}));
    connection->socket->disconnectFromServer();
}

void IpcServer::receive(Connection* connection)
{
    QLocalSocket* socket = connection->socket;
    connection->frames.append(socket->readAll());
    touch(connection);
    try {
        while (connection->open) {
            const auto request = connection->frames.next();
            if (!request) {
                break;
            }
            connection->frameDeadline.stop();
            socket->write(IpcFrameBuffer::encode(dispatch(*request)));
            socket->flush();
            if (socket->bytesToWrite() > limits_.maximumUnsentBytes) {
                reportThrottled(
                    IpcError(IpcError::Code::connectionClosed,
                             QStringLiteral("Closed the connection of %1: %2 bytes of replies are unread")
                                 .arg(connection->peer.describe())
                                 .arg(socket->bytesToWrite())),
                    connection->peer.executable);
                close(connection);
                return;
            }
        }
    } catch (const IpcError& error) {
        // The stream cannot be trusted after a bad frame: the error goes back and the connection ends.
        report(error);
        fail(connection, error);
        return;
    }
    if (connection->open && connection->frames.hasPending() && !connection->frameDeadline.isActive()) {
        connection->frameDeadline.start(limits_.frameDeadlineMilliseconds);
    }
}

QJsonObject IpcServer::dispatch(const QJsonObject& request)
{
    const QString route = request.value(QStringLiteral("route")).toString();
    const auto handler = handlers_.constFind(route);
    try {
        if (handler == handlers_.constEnd()) {
            throw IpcError(IpcError::Code::unknownRoute,
                           QStringLiteral("No route \"%1\"").arg(route.left(200)));
        }
        return QJsonObject{{QStringLiteral("reply"), (*handler)(request.value(QStringLiteral("message")))}};
    } catch (const IpcError& error) {
        report(error);
        return QJsonObject{{QStringLiteral("error"), error.toJson()}};
    } catch (const std::exception& failure) {
        const IpcError error(
            IpcError::Code::handlerFailed,
            QStringLiteral("Route \"%1\" failed: %2").arg(route, QString::fromUtf8(failure.what())));
        report(error);
        return QJsonObject{{QStringLiteral("error"), error.toJson()}};
    }
}

void IpcServer::report(const IpcError& error)
{
    if (errorHandler_) {
        errorHandler_(error);
    }
}

void IpcServer::touch(Connection* connection)
{
    if (connections_.removeOne(connection)) {
        connections_.append(connection);
    }
}

void IpcServer::close(Connection* connection)
{
    if (connection->closed) {
        return;
    }
    connection->closed = true;
    connection->open = false;
    connections_.removeOne(connection);
    connection->frameDeadline.stop();
    // Unsent replies are dropped at once, so a peer that never reads holds no memory.
    connection->socket->abort();
    connection->socket->deleteLater();
}
