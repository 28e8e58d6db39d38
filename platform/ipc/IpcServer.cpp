#include "IpcServer.h"

#include "IpcPeer.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// Owns the accepted socket's descriptor, read with recvmsg so that the kernel names the process that
// wrote each chunk. Deleted later from the event loop, so a connection that ends inside a handler's
// reply is never used after it was freed.
struct IpcServer::Connection : QObject {
    Connection(int descriptor, QObject* parent)
        : QObject(parent), descriptor(descriptor), readable(descriptor, QSocketNotifier::Read, this),
          writable(descriptor, QSocketNotifier::Write, this)
    {
        writable.setEnabled(false);
        frameDeadline.setSingleShot(true);
    }
    ~Connection() override
    {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }

    int descriptor;
    QSocketNotifier readable;
    QSocketNotifier writable;
    QByteArray unsent;
    IpcFrameBuffer frames;
    IpcPeer peer;
    bool open = true;
    // Closes once the unsent bytes are written.
    bool finishing = false;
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

// Hands each accepted descriptor over instead of wrapping it in a QLocalSocket, which reads with
// read() and so loses who wrote the bytes.
class DescriptorServer : public QLocalServer {
public:
    DescriptorServer(std::function<void(int)> accepted, QObject* parent)
        : QLocalServer(parent), accepted_(std::move(accepted))
    {
    }

protected:
    void incomingConnection(quintptr socketDescriptor) override { accepted_(int(socketDescriptor)); }

private:
    std::function<void(int)> accepted_;
};

// With SO_PASSCRED the kernel names the writer of every chunk and never joins the bytes of two
// writers in one read.
void passCredentials(int descriptor)
{
    const int on = 1;
    ::setsockopt(descriptor, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
}

struct Chunk {
    enum class State { data, drained, ended };
    State state = State::ended;
    QByteArray bytes;
    // Pid 0 when the kernel named no writer.
    IpcPeer writer;
};

Chunk readChunk(int descriptor)
{
    Chunk chunk;
    chunk.bytes.resize(64 * 1024);
    struct iovec vector {
        chunk.bytes.data(), size_t(chunk.bytes.size())
    };
    // Room for the credentials and for descriptors a peer may pass, which are closed unused.
    alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(struct ucred)) + CMSG_SPACE(16 * sizeof(int))];
    struct msghdr message {};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t length = -1;
    do {
        length = ::recvmsg(descriptor, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    } while (length < 0 && errno == EINTR);
    if (length < 0) {
        chunk.state = errno == EAGAIN || errno == EWOULDBLOCK ? Chunk::State::drained : Chunk::State::ended;
        return chunk;
    }
    for (struct cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET) {
            continue;
        }
        if (header->cmsg_type == SCM_CREDENTIALS && header->cmsg_len >= CMSG_LEN(sizeof(struct ucred))) {
            struct ucred credentials {};
            std::memcpy(&credentials, CMSG_DATA(header), sizeof credentials);
            chunk.writer.pid = credentials.pid;
            chunk.writer.uid = credentials.uid;
            chunk.writer.gid = credentials.gid;
        } else if (header->cmsg_type == SCM_RIGHTS) {
            const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < count; ++i) {
                int passed = -1;
                std::memcpy(&passed, CMSG_DATA(header) + i * sizeof(int), sizeof passed);
                ::close(passed);
            }
        }
    }
    if (length == 0) {
        return chunk;
    }
    chunk.state = Chunk::State::data;
    chunk.bytes.truncate(length);
    return chunk;
}

QString executableName(const QString& executable)
{
    return executable.isEmpty() ? QStringLiteral("an unknown executable") : executable;
}

} // namespace

IpcServer::IpcServer(QString socketPath, QStringList allowedExecutables, QObject* parent)
    : IpcServer(std::move(socketPath), std::move(allowedExecutables), Limits{}, parent)
{
}

IpcServer::IpcServer(QString socketPath, QStringList allowedExecutables, Limits limits, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)), allowedExecutables_(std::move(allowedExecutables)),
      limits_(limits), server_(new DescriptorServer([this](int descriptor) { accept(descriptor); }, this)),
      refusals_(
          limits.refusalReportIntervalMilliseconds, 1,
          [this](const IpcLineThrottle::Summary& summary) {
              report(IpcError(IpcError::Code::peerRefused,
                              QStringLiteral("Refused or closed %1 more connections of %2 in the last minute")
                                  .arg(summary.count)
                                  .arg(executableName(summary.key))));
          }),
      failedRequests_(
          limits.refusalReportIntervalMilliseconds, reportedFailuresPerInterval,
          [this](const IpcLineThrottle::Summary& summary) {
              report(IpcError(IpcError::Code::handlerFailed,
                              QStringLiteral("Answered %1 more failed requests of %2 in the last minute")
                                  .arg(summary.count)
                                  .arg(executableName(summary.key))));
          })
{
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
    // Accepted sockets inherit it, so even bytes sent before the accept carry their writer.
    passCredentials(int(server_->socketDescriptor()));
}

void IpcServer::accept(int descriptor)
{
    const quint64 acceptedAt = IpcPeer::ticksSinceBoot();
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    passCredentials(descriptor);
    auto* connection = new Connection(descriptor, this);
    connect(&connection->readable, &QSocketNotifier::activated, this,
            [this, connection] { receive(connection); });
    connect(&connection->writable, &QSocketNotifier::activated, this,
            [this, connection] { flush(connection); });
    if (const auto reason = refusalReason(*connection, acceptedAt)) {
        refuse(connection, *reason);
        return;
    }
    // Only accepted peers count against the cap, so a refused one can never close another's connection.
    makeRoom();
    connections_.append(connection);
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
    send(connection, IpcFrameBuffer::encode(QJsonObject{{QStringLiteral("accepted"), true}}));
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
    reportThrottled(refusals_, QStringLiteral("refused or closed"), error, executable);
}

void IpcServer::reportFailedRequest(const IpcError& error, const QString& executable)
{
    reportThrottled(failedRequests_, QStringLiteral("failed requests"), error, executable);
}

void IpcServer::reportThrottled(IpcLineThrottle& throttle, const QString& heldBack, const IpcError& error,
                                const QString& executable)
{
    if (const std::optional<int> earlier = throttle.admit(executable)) {
        report(*earlier == 0
                   ? error
                   : IpcError(error.errorCode(), QStringLiteral("%1 (and %2 more %3 since the last report)")
                                                     .arg(error.message())
                                                     .arg(*earlier)
                                                     .arg(heldBack)));
    }
}

std::optional<QString> IpcServer::refusalReason(Connection& connection, quint64 acceptedAt) const
{
    try {
        connection.peer = IpcPeer::credentials(connection.descriptor);
        connection.peer.readProcess(acceptedAt);
    } catch (const IpcError& error) {
        return error.message();
    }
    if (!connection.peer.runs(allowedExecutables_)) {
        return QStringLiteral("not an allowed client");
    }
    return std::nullopt;
}

std::optional<QString> IpcServer::writerRefusal(const Connection& connection, IpcPeer writer) const
{
    // Whoever holds the socket can write on it: only the process that was checked is heard, and only
    // while it still runs what it ran then (a pid reused since has another start time).
    if (writer.pid != connection.peer.pid) {
        if (writer.pid <= 0) {
            return QStringLiteral("a process the kernel did not name wrote on its connection");
        }
        try {
            writer.readProcess(IpcPeer::ticksSinceBoot());
        } catch (const IpcError&) {
            // Described without its executable.
        }
        return QStringLiteral("%1 wrote on its connection").arg(writer.describe());
    }
    IpcPeer now = connection.peer;
    try {
        now.readProcess(IpcPeer::ticksSinceBoot());
    } catch (const IpcError& error) {
        return error.message();
    }
    if (now.startTime != connection.peer.startTime) {
        return QStringLiteral("pid %1 now belongs to another process").arg(now.pid);
    }
    if (now.executable != connection.peer.executable) {
        return QStringLiteral("the process now runs %1").arg(now.executable);
    }
    return std::nullopt;
}

void IpcServer::refuse(Connection* connection, const QString& reason)
{
    const IpcError refusal(IpcError::Code::peerRefused,
                           QStringLiteral("Refused peer %1: %2").arg(connection->peer.describe(), reason));
    reportThrottled(refusal, connection->peer.executable);
    fail(connection, refusal);
}

void IpcServer::fail(Connection* connection, const IpcError& error)
{
    connection->open = false;
    connection->finishing = true;
    connection->readable.setEnabled(false);
    send(connection, IpcFrameBuffer::encode(QJsonObject{{QStringLiteral("error"), error.toJson()}}));
}

void IpcServer::send(Connection* connection, const QByteArray& bytes)
{
    connection->unsent += bytes;
    flush(connection);
}

void IpcServer::flush(Connection* connection)
{
    while (!connection->closed && !connection->unsent.isEmpty()) {
        const ssize_t written = ::send(connection->descriptor, connection->unsent.constData(),
                                       size_t(connection->unsent.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0) {
            connection->unsent.remove(0, written);
            // Written bytes are activity too: a client reading its replies is not idle.
            touch(connection);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            connection->writable.setEnabled(true);
            return;
        } else {
            close(connection);
            return;
        }
    }
    connection->writable.setEnabled(false);
    if (connection->finishing) {
        close(connection);
    }
}

void IpcServer::receive(Connection* connection)
{
    // A bounded share per wake-up, so that a peer that never stops writing cannot hold the others up;
    // the notifier wakes again for what is left.
    constexpr int chunksPerWakeUp = 16;
    for (int read = 0; read < chunksPerWakeUp && connection->open; ++read) {
        Chunk chunk = readChunk(connection->descriptor);
        if (chunk.state == Chunk::State::drained) {
            break;
        }
        if (chunk.state == Chunk::State::ended) {
            close(connection);
            return;
        }
        if (const auto reason = writerRefusal(*connection, chunk.writer)) {
            refuse(connection, *reason);
            return;
        }
        connection->frames.append(chunk.bytes);
        touch(connection);
        if (!serveFrames(connection)) {
            return;
        }
    }
    if (connection->open && connection->frames.hasPending() && !connection->frameDeadline.isActive()) {
        connection->frameDeadline.start(limits_.frameDeadlineMilliseconds);
    }
}

bool IpcServer::serveFrames(Connection* connection)
{
    try {
        while (connection->open) {
            const auto request = connection->frames.next();
            if (!request) {
                break;
            }
            connection->frameDeadline.stop();
            send(connection, IpcFrameBuffer::encode(dispatch(*connection, *request)));
            if (connection->closed) {
                return false;
            }
            if (connection->unsent.size() > limits_.maximumUnsentBytes) {
                reportThrottled(
                    IpcError(IpcError::Code::connectionClosed,
                             QStringLiteral("Closed the connection of %1: %2 bytes of replies are unread")
                                 .arg(connection->peer.describe())
                                 .arg(connection->unsent.size())),
                    connection->peer.executable);
                close(connection);
                return false;
            }
        }
    } catch (const IpcError& error) {
        // The stream cannot be trusted after a bad frame: the error goes back and the connection ends.
        reportFailedRequest(error, connection->peer.executable);
        fail(connection, error);
        return false;
    }
    return connection->open;
}

QJsonObject IpcServer::dispatch(const Connection& connection, const QJsonObject& request)
{
    const QJsonValue routeValue = request.value(QStringLiteral("route"));
    const QString route = routeValue.toString();
    try {
        if (routeValue.isUndefined()) {
            throw IpcError(IpcError::Code::malformedFrame, QStringLiteral("A request names no route"));
        }
        if (!routeValue.isString()) {
            throw IpcError(
                IpcError::Code::malformedFrame,
                QStringLiteral("A request's route is %1, not text").arg(IpcFrameBuffer::kindOf(routeValue)));
        }
        const auto handler = handlers_.constFind(route);
        if (handler == handlers_.constEnd()) {
            throw IpcError(IpcError::Code::unknownRoute,
                           QStringLiteral("No route \"%1\"").arg(route.left(200)));
        }
        return QJsonObject{{QStringLiteral("reply"), (*handler)(request.value(QStringLiteral("message")))}};
    } catch (const IpcError& error) {
        reportFailedRequest(error, connection.peer.executable);
        return QJsonObject{{QStringLiteral("error"), error.toJson()}};
    } catch (const std::exception& failure) {
        const IpcError error(
            IpcError::Code::handlerFailed,
            QStringLiteral("Route \"%1\" failed: %2").arg(route, QString::fromUtf8(failure.what())));
        reportFailedRequest(error, connection.peer.executable);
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
    connection->readable.setEnabled(false);
    connection->writable.setEnabled(false);
    // Unsent replies are dropped at once, so a peer that never reads holds no memory.
    connection->unsent.clear();
    ::close(connection->descriptor);
    connection->descriptor = -1;
    connection->deleteLater();
}
