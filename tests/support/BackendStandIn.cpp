/*
 * Plays an HTTP backend on the loopback interface, with one request per connection. Bytes gather
 * in a buffer per socket until the head and the announced body are complete; the request is then
 * recorded, announced by signal and answered. Paths under /files/ stream from a folder, while the
 * others get a scripted reply first, then the built-in notices or the feedback board, and
 * otherwise a 404. Replies may go out at once, after a delay or on releaseHeld(). Everything runs
 * from socket and timer events, so the owner must keep an event loop running.
 */
#include "BackendStandIn.h"

#include "Api.h"
#include "FeedbackBoardStandIn.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

constexpr qint64 fileChunkSize = 256 * 1024;
// Bounds both a head that never ends and the announced body length: 64 MiB is 67,108,864 bytes.
constexpr qint64 maximumRequestSize = 64 * 1024 * 1024;

// Codes without a case still get a word, so a scripted 418 is sent as "418 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 503:
        return "Service Unavailable";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// `length` must be the exact size of the body that follows, since the client counts its bytes by
// it.
QByteArray statusHead(int status, const QByteArray& contentType, qint64 length)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty()) {
        head += "Content-Type: " + contentType + "\r\n";
    }
    head += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    return head;
}

// Keeps only the path of the configured base: one ending in :5001/p/r/ gives /p/r/.
QString defaultPathPrefix()
{
    return QUrl(configuredBackendBaseURL(Api::local)).path();
}

} // namespace

QByteArray BackendStandIn::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

BackendStandIn::BackendStandIn(QObject* parent) : BackendStandIn(defaultPathPrefix(), parent) {}

BackendStandIn::BackendStandIn(QString pathPrefix, QObject* parent)
    : QObject(parent), pathPrefix_(std::move(pathPrefix)), server_(new QTcpServer(this)),
      feedback_(new FeedbackBoardStandIn(this))
{
    connect(server_, &QTcpServer::newConnection, this, &BackendStandIn::accept);
}

BackendStandIn::~BackendStandIn() = default;

bool BackendStandIn::listen(quint16 port)
{
    return server_->listen(QHostAddress::LocalHost, port);
}

quint16 BackendStandIn::port() const
{
    return server_->serverPort();
}

// Call this after listen(): until then the server has no port and the URL would carry 0.
QString BackendStandIn::baseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathPrefix_);
}

QString BackendStandIn::fileURL(const QString& name) const
{
    return QStringLiteral("http://127.0.0.1:%1/files/%2").arg(port()).arg(name);
}

void BackendStandIn::setReply(const QString& function, const Reply& reply)
{
    replies_.insert(function, reply);
}

void BackendStandIn::setNotices(const QJsonArray& notices)
{
    notices_ = notices;
}

void BackendStandIn::setFilesFolder(const QString& folder)
{
    filesFolder_ = folder;
}

void BackendStandIn::releaseHeld()
{
    // The list is emptied before anything is sent, so each held request is released once. Entries
    // whose client has gone hold a null pointer and are skipped.
    const auto held = std::exchange(held_, {});
    for (const auto& [socket, reply] : held) {
        if (socket) {
            Reply released = reply;
            released.held = false;
            send(socket, released);
        }
    }
}

void BackendStandIn::accept()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        buffers_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

void BackendStandIn::readFrom(QTcpSocket* socket)
{
    auto found = buffers_.find(socket);
    if (found == buffers_.end()) {
        // The buffer is gone once a request has been taken, so later bytes on that connection are
        // read and dropped.
        socket->readAll();
        return;
    }
    QByteArray& buffer = found.value();
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > maximumRequestSize) {
            socket->abort();
        }
        return;
    }
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    Request request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        // Splitting at the first colon keeps later ones in the value, as in a Host header with a
        // port. Lines without a name are skipped.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // A missing or unreadable length converts to 0, which means an empty body.
    length = request.header("Content-Length").toLongLong();
    if (length < 0 || length > maximumRequestSize) {
        socket->abort();
        return;
    }
    // The 4 is the blank line's CR LF CR LF. With the head ending at 100 and a length of 20,
    // parsing waits for 124 bytes; until then each read starts over from the whole buffer.
    if (buffer.size() < headEnd + 4 + length) {
        return;
    }
    request.body = buffer.mid(headEnd + 4, length);
    // Copied before the erase below, because `buffer` refers into the hash entry.
    request.raw = buffer.left(headEnd + 4 + length);
    // One request per connection: every answer closes it.
    buffers_.erase(found);
    requests_.append(request);
    // Emitted before the reply is chosen, so a directly connected slot can still call setReply()
    // for this very request.
    emit requestReceived(request);
    answer(socket, request);
}

void BackendStandIn::answer(QTcpSocket* socket, const Request& request)
{
    const QByteArray filesPrefix = "/files/";
    if (request.path.startsWith(filesPrefix)) {
        // Decoded before the checks, so a%2Fb is seen as a/b and refused.
        const QString name = QUrl::fromPercentEncoding(request.path.mid(filesPrefix.size()));
        if (request.method != "GET" || filesFolder_.isEmpty() || name.isEmpty() ||
            name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')) ||
            !QFileInfo(filesFolder_ + QLatin1Char('/') + name).isFile()) {
            send(socket, Reply{404, "Not found", "text/plain"});
            return;
        }
        sendFile(socket, filesFolder_ + QLatin1Char('/') + name);
        return;
    }
    const Reply reply = replyFor(request);
    // Holding wins over a delay: a reply with both set waits for releaseHeld() and then goes out
    // at once.
    if (reply.held) {
        held_.append({QPointer<QTcpSocket>(socket), reply});
        return;
    }
    if (reply.delayMilliseconds > 0) {
        // The client may hang up during the delay, which deletes the socket; the guarded pointer
        // then turns null.
        QPointer<QTcpSocket> target(socket);
        QTimer::singleShot(reply.delayMilliseconds, this, [this, target, reply] {
            if (target) {
                Reply now = reply;
                now.delayMilliseconds = 0;
                send(target, now);
            }
        });
        return;
    }
    send(socket, reply);
}

BackendStandIn::Reply BackendStandIn::replyFor(const Request& request)
{
    const QString path = QString::fromUtf8(request.path);
    if (request.method != "POST" || !path.startsWith(pathPrefix_)) {
        return Reply{404, "Not found", "text/plain"};
    }
    // What follows the prefix is the function name: /p/r/getAnnouncements with prefix /p/r/ gives
    // getAnnouncements.
    const QString function = path.mid(pathPrefix_.size());
    if (const auto scripted = replies_.find(function); scripted != replies_.end()) {
        return scripted.value();
    }
    if (function == QLatin1String("getAnnouncements")) {
        return Reply{
            200,
            QJsonDocument(QJsonObject{{QStringLiteral("notices"), notices_}}).toJson(QJsonDocument::Compact)};
    }
    if (FeedbackBoardStandIn::serves(function)) {
        const FeedbackBoardStandIn::Answer answer =
            feedback_->answer(function, request.header("Content-Type"), request.body);
        return Reply{answer.status, answer.body};
    }
    return Reply{404, "Not found", "text/plain"};
}

void BackendStandIn::send(QTcpSocket* socket, const Reply& reply)
{
    if (reply.closeUnanswered) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(statusHead(reply.status, reply.contentType, reply.body.size()) + reply.body);
    // Closes only after the bytes already written have gone out.
    socket->disconnectFromHost();
}

void BackendStandIn::sendFile(QTcpSocket* socket, const QString& path)
{
    // Shared because the lambda outlives this call: the connection's copy keeps the file open as
    // long as the socket lives.
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        send(socket, Reply{404, "Not found", "text/plain"});
        return;
    }
    socket->write(statusHead(200, "application/octet-stream", file->size()));
    // Streamed in chunks as the socket drains, so a large file never sits in memory.
    auto writeMore = [socket, file] {
        // Tops the socket up while less than 1 MiB waits, so with one more 256 KiB chunk the
        // backlog stays below 1.25 MiB.
        while (socket->bytesToWrite() < 4 * fileChunkSize && !file->atEnd()) {
            socket->write(file->read(fileChunkSize));
        }
        if (file->atEnd()) {
            socket->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, writeMore);
    // The first call starts the transfer; bytesWritten drives the rest. An empty file is at its
    // end already, so only the head is sent.
    writeMore();
}
