#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>

class QTcpServer;
class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1 for tests of outside services: recorded answers per path, every request
// logged as it came, and answers that redirect, never come, or drop the connection.
class LocalHttpServer : public QObject {
    Q_OBJECT

public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
        bool silent = false;         // keep the connection open and never answer
        bool dropConnection = false; // close the connection without answering
        QByteArray raw;              // sent as it is in place of a composed answer, then closed
        // After the headers, a chunked body of this many bytes, as fast as the client takes it, or
        // with `dripMilliseconds` one byte each time that many milliseconds have passed; with
        // `unended` the body is never ended and the connection stays open after them.
        qint64 chunkedBytes = 0;
        int dripMilliseconds = 0;
        bool unended = false;
    };
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    // Port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:<port><path>"
    QByteArray url(const QByteArray& path) const;

    // Answers to the path (without the query), used in turn; the last one repeats.
    void answer(const QByteArray& path, const QList<Answer>& answers);
    void answer(const QByteArray& path, const Answer& answer) { this->answer(path, QList<Answer>{answer}); }
    static Answer redirect(const QByteArray& location, int status = 302);

    QList<Request> requests() const { return requests_; }
    // Connections accepted so far, answered or not.
    int connections() const { return connections_; }
    // Bytes of chunked bodies handed to connections so far.
    qint64 chunkedBytesSent() const { return chunkedBytesSent_; }

private:
    void read(QTcpSocket* socket);
    void sendChunked(QTcpSocket* socket, const Answer& answer);

    QTcpServer* server_;
    QHash<QByteArray, QList<Answer>> answers_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<Request> requests_;
    int connections_ = 0;
    qint64 chunkedBytesSent_ = 0;
};
