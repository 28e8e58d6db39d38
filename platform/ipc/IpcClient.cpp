#include "IpcClient.h"

#include "IpcError.h"
#include "IpcFrameBuffer.h"
#include "IpcPeer.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QTimer>
#include <coroutine>
#include <memory>

namespace {

// Resumes when the socket has bytes to read or changes its state (connected, closed, failed), from
// the event loop, never from inside the socket's own signal.
class SocketEvent {
public:
    explicit SocketEvent(QLocalSocket& socket) : socket_(socket) {}

    bool await_ready() const
    {
        return socket_.bytesAvailable() > 0 || socket_.state() == QLocalSocket::UnconnectedState;
    }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        auto resumed = std::make_shared<bool>(false);
        auto resume = [this, awaiting, resumed] {
            if (*resumed) {
                return;
            }
            *resumed = true;
            QObject::disconnect(readable_);
            QObject::disconnect(changed_);
            QTimer::singleShot(0, [awaiting] { awaiting.resume(); });
        };
        readable_ = QObject::connect(&socket_, &QLocalSocket::readyRead, resume);
        changed_ = QObject::connect(&socket_, &QLocalSocket::stateChanged, resume);
    }
    void await_resume() const {}

private:
    QLocalSocket& socket_;
    QMetaObject::Connection readable_;
    QMetaObject::Connection changed_;
};

// The next frame from the server; an error frame is thrown as the error it carries.
QCoro::Task<QJsonObject> nextFrame(QLocalSocket& socket, IpcFrameBuffer& frames, const QString& path)
{
    while (true) {
        if (const auto frame = frames.next()) {
            if (frame->contains(QStringLiteral("error"))) {
                throw IpcError::fromJson(frame->value(QStringLiteral("error")).toObject());
            }
            co_return *frame;
        }
        co_await SocketEvent(socket);
        if (socket.bytesAvailable() == 0) {
            throw IpcError(
                IpcError::Code::connectionClosed,
                QStringLiteral("The server on %1 closed the connection without a reply").arg(path));
        }
        frames.append(socket.readAll());
    }
}

} // namespace

IpcClient::IpcClient(QString socketPath, uid_t serverUid)
    : socketPath_(std::move(socketPath)), serverUid_(serverUid)
{
}

QCoro::Task<QJsonValue> IpcClient::request(QString route, QJsonValue message) const
{
    QJsonObject request{{QStringLiteral("route"), route}};
    if (!message.isNull() && !message.isUndefined()) {
        request.insert(QStringLiteral("message"), message);
    }
    const QByteArray frame = IpcFrameBuffer::encode(request);
    const QString path = socketPath_;
    const uid_t serverUid = serverUid_;

    QLocalSocket socket;
    // A missing or refusing socket fails at once; a full backlog leaves the socket connecting.
    socket.connectToServer(path);
    while (socket.state() == QLocalSocket::ConnectingState) {
        co_await SocketEvent(socket);
    }
    if (socket.state() != QLocalSocket::ConnectedState) {
        throw IpcError(IpcError::Code::connectionFailed,
                       QStringLiteral("Cannot connect to %1: %2").arg(path, socket.errorString()));
    }
    const IpcPeer server = IpcPeer::credentials(int(socket.socketDescriptor()));
    if (server.uid != serverUid) {
        throw IpcError(IpcError::Code::serverNotTrusted,
                       QStringLiteral("The server on %1 runs as uid %2, not %3")
                           .arg(path)
                           .arg(server.uid)
                           .arg(serverUid));
    }
    // The server first accepts or refuses this client; the request goes only to a server that accepted.
    IpcFrameBuffer frames;
    const QJsonObject greeting = co_await nextFrame(socket, frames, path);
    if (!greeting.value(QStringLiteral("accepted")).toBool()) {
        throw IpcError(IpcError::Code::malformedFrame,
                       QStringLiteral("The server on %1 did not accept").arg(path));
    }
    socket.write(frame);
    const QJsonObject reply = co_await nextFrame(socket, frames, path);
    if (!reply.contains(QStringLiteral("reply"))) {
        throw IpcError(IpcError::Code::malformedFrame, QStringLiteral("A reply without a value"));
    }
    co_return reply.value(QStringLiteral("reply"));
}
