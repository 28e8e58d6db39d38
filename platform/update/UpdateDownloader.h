#pragma once

#include "UpdateItem.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// Fetches feeds and archives without following redirects, never holding more than a bound in memory.
class UpdateDownloader {
public:
    static constexpr qint64 maximumArchiveSize = qint64(4) * 1024 * 1024 * 1024;

    explicit UpdateDownloader(QObject* networkOwner);

    // The body of a small document; throws UpdateError past `maximumSize` or for a failed request.
    QCoro::Task<QByteArray> fetch(const QUrl& url, qint64 maximumSize);
    // Streams the archive into `folder` (made with mode 0700), stopping past its length; throws
    // UpdateError unless its size, SHA-256 and signature under `publicKey` match. Returns its path.
    QCoro::Task<QString> download(const UpdateItem& item, const QByteArray& publicKey, const QString& folder);

private:
    QNetworkAccessManager* network_;
};
