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
    static constexpr int defaultFetchDeadlineMilliseconds = 60000;

    explicit UpdateDownloader(QObject* networkOwner,
                              int fetchDeadlineMilliseconds = defaultFetchDeadlineMilliseconds);

    // The body of a small document; throws UpdateError as soon as it passes `maximumSize`, when it is not
    // whole within the fetch deadline, or for a failed request (with the network's reason).
    QCoro::Task<QByteArray> fetch(const QUrl& url, qint64 maximumSize);
    // Streams the archive into `folder` (made with mode 0700), stopping past its length; throws
    // UpdateError unless its size, SHA-256 and signature under `publicKey` match. Returns its path.
    QCoro::Task<QString> download(const UpdateItem& item, const QByteArray& publicKey, const QString& folder);

private:
    QNetworkAccessManager* network_;
    int fetchDeadlineMilliseconds_;
};
