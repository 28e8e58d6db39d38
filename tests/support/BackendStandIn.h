#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class FeedbackBoardStandIn;
class QTcpServer;
class QTcpSocket;

// A loopback HTTP/1.1 server that plays the maker's backend for tests and reviewers: functions under
// "/<project>/<region>/<function>", replies scripted per function, every request recorded as it came,
// plain files under "/files/", and the feedback functions over a board in memory while they have no
// scripted reply. It never reaches the internet.
class BackendStandIn : public QObject {
    Q_OBJECT

public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = QByteArrayLiteral("application/json");
        // Answer after this many milliseconds.
        int delayMilliseconds = 0;
        // Keep the request waiting until releaseHeld().
        bool held = false;
        // Close the connection without answering.
        bool closeUnanswered = false;
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // The bytes as received: request line, headers and body.
        QByteArray raw;

        // The first header of that name (case-insensitive), empty when there is none.
        QByteArray header(const QByteArray& name) const;
    };

    // `pathPrefix` is "/<project>/<region>/"; the build's local base gives the default.
    explicit BackendStandIn(QObject* parent = nullptr);
    BackendStandIn(QString pathPrefix, QObject* parent);
    ~BackendStandIn() override;

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:<port>/<project>/<region>/"
    QString baseURL() const;
    // "http://127.0.0.1:<port>/files/<name>"
    QString fileURL(const QString& name) const;

    // Every later call of `function` gets this reply.
    void setReply(const QString& function, const Reply& reply);
    // The notices "getAnnouncements" answers with while it has no scripted reply.
    void setNotices(const QJsonArray& notices);
    // Files are served from this folder; names with a "/" or a leading "." are refused.
    void setFilesFolder(const QString& folder);

    // The board behind the feedback functions.
    FeedbackBoardStandIn& feedback() { return *feedback_; }

    QList<Request> requests() const { return requests_; }
    void releaseHeld();

signals:
    void requestReceived(const BackendStandIn::Request& request);

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    Reply replyFor(const Request& request);
    void send(QTcpSocket* socket, const Reply& reply);
    void sendFile(QTcpSocket* socket, const QString& path);

    QString pathPrefix_;
    QTcpServer* server_;
    FeedbackBoardStandIn* feedback_;
    QHash<QString, Reply> replies_;
    QJsonArray notices_;
    QString filesFolder_;
    QList<Request> requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<QPair<QPointer<QTcpSocket>, Reply>> held_;
};
