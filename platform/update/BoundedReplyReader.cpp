#include "BoundedReplyReader.h"

#include <QNetworkReply>

namespace {

// What the network thread may hold beside the body taken here before it stops reading.
constexpr qint64 readBufferSize = 64 * 1024;

} // namespace

BoundedReplyReader::BoundedReplyReader(QNetworkReply& reply, qint64 maximumSize,
                                       std::chrono::milliseconds deadline)
    : reply_(reply), maximumSize_(maximumSize)
{
    reply_.setReadBufferSize(readBufferSize);
    metaData_ = QObject::connect(&reply_, &QNetworkReply::metaDataChanged, &reply_, [this] {
        // Qt 6.4 starts a request before the size set above can reach its network thread, which then
        // reads without bound; set again once the answer has begun, it holds.
        reply_.setReadBufferSize(readBufferSize);
        take();
    });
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
