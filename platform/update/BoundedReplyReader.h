#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QTimer>
#include <chrono>

class QNetworkReply;

// Takes a reply's body as it arrives, the network thread holding only a small read buffer beside it,
// and aborts the reply as soon as the body passes `maximumSize` (or announces more), or once `deadline`
// has passed, however steadily the body trickles in. What is held never passes `maximumSize` by more
// than the read buffer.
class BoundedReplyReader {
public:
    BoundedReplyReader(QNetworkReply& reply, qint64 maximumSize, std::chrono::milliseconds deadline);
    ~BoundedReplyReader();
    BoundedReplyReader(const BoundedReplyReader&) = delete;
    BoundedReplyReader& operator=(const BoundedReplyReader&) = delete;

    // Once the reply has finished: the body as far as it was taken.
    QByteArray body() const { return body_; }
    bool isTooLarge() const { return tooLarge_; }
    bool isLate() const { return late_; }

private:
    void take();

    QNetworkReply& reply_;
    qint64 maximumSize_;
    QByteArray body_;
    bool tooLarge_ = false;
    bool late_ = false;
    QTimer deadline_;
    QMetaObject::Connection metaData_;
    QMetaObject::Connection readyRead_;
    QMetaObject::Connection finished_;
};
