#include "BoundedReplyReader.h"

#include <QNetworkReply>

BoundedReplyReader::BoundedReplyReader(QNetworkReply& reply, qint64 maximumSize,
                                       std::chrono::milliseconds deadline)
    : reply_(reply), maximumSize_(maximumSize)
{
    reply_.setReadBufferSize(maximumSize_ + 1);
    metaData_ = QObject::connect(&reply_, &QNetworkReply::metaDataChanged, &reply_, [this] { take(); });
    readyRead_ = QObject::connect(&reply_, &QNetworkReply::readyRead, &reply_, [this] { take(); });
    // Made before anyone awaits the reply, so it runs first and leaves nothing unread.
    finished_ = QObject::connect(&reply_, &QNetworkReply::finished, &reply_, [this] { take(); });
    deadline_.setSingleShot(true);
    QObject::connect(&deadline_, &QTimer::timeout, &reply_, [this] {
        late_ = true;
        reply_.abort();
    });
    deadline_.start(deadline);
}

BoundedReplyReader::~BoundedReplyReader()
{
    QObject::disconnect(metaData_);
    QObject::disconnect(readyRead_);
    QObject::disconnect(finished_);
}

void BoundedReplyReader::take()
{
    if (tooLarge_ || late_) {
        return;
    }
    body_ += reply_.readAll();
    if (body_.size() > maximumSize_ ||
        reply_.header(QNetworkRequest::ContentLengthHeader).toLongLong() > maximumSize_) {
        tooLarge_ = true;
        reply_.abort();
    }
}
