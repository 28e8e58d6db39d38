#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>

QByteArray LocalHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

LocalHttpServer::LocalHttpServer(QObject* parent) : QObject(parent), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            ++connections_;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                buffers_.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::listen(quint16 port)
{
    return server_->listen(QHostAddress::LocalHost, port);
}

quint16 LocalHttpServer::port() const
{
    return server_->serverPort();
}

QByteArray LocalHttpServer::url(const QByteArray& path) const
{
    return "http://127.0.0.1:" + QByteArray::number(port()) + path;
}

void LocalHttpServer::answer(const QByteArray& path, const QList<Answer>& answers)
{
    answers_.insert(path, answers);
}

LocalHttpServer::Answer LocalHttpServer::redirect(const QByteArray& location, int status)
{
    Answer answer;
    answer.status = status;
    answer.headers = {{"Location", location}};
    return answer;
}

void LocalHttpServer::read(QTcpSocket* socket)
{
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return;
    }
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) {
            request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
    }
    length = request.header("Content-Length").toLongLong();
    if (buffer.size() < headerEnd + 4 + length) {
        return;
    }
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    requests_.append(request);

    const QByteArray path = request.target.left(
        request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?'));
    QList<Answer>& queued = answers_[path];
    Answer answer;
    if (queued.isEmpty()) {
        answer.status = 404;
        answer.body = "no answer recorded";
    } else {
        answer = queued.size() > 1 ? queued.takeFirst() : queued.first();
    }
    if (answer.dropConnection) {
        socket->abort();
        return;
    }
    if (answer.silent) {
        return;
    }
    if (!answer.raw.isEmpty()) {
        socket->write(answer.raw);
        socket->disconnectFromHost();
        return;
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
    for (const auto& [name, value] : answer.headers) {
        response += name + ": " + value + "\r\n";
    }
    if (answer.chunkedBytes > 0) {
        socket->write(response + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        sendChunked(socket, answer);
        return;
    }
    response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(response + answer.body);
    socket->disconnectFromHost();
}

void LocalHttpServer::sendChunked(QTcpSocket* socket, const Answer& answer)
{
    constexpr qint64 chunkSize = 256 * 1024;
    auto remaining = std::make_shared<qint64>(answer.chunkedBytes);
    // Writes up to `bytes` more, ending the body after the last.
    auto write = [this, socket, remaining, unended = answer.unended](qint64 bytes) {
        const qint64 size = std::min(bytes, *remaining);
        socket->write(QByteArray::number(size, 16) + "\r\n" + QByteArray(size, 'x') + "\r\n");
        *remaining -= size;
        chunkedBytesSent_ += size;
        if (*remaining == 0 && !unended) {
            socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
        }
    };
    if (answer.dripMilliseconds > 0) {
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [write] { write(1); });
        timer->start(answer.dripMilliseconds);
        return;
    }
    // Only what the connection takes: a client that stops reading stops the stream.
    auto more = [socket, remaining, write] {
        while (*remaining > 0 && socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < chunkSize) {
            write(chunkSize);
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}
