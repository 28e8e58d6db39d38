#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// One release of the feed: an archive of the bundle, its size, its SHA-256 and the signature of that
// digest.
struct UpdateItem {
    QString version;
    QString build;
    QUrl url;
    qint64 length = 0;
    QByteArray sha256;
    QByteArray signature;
    QString notes;

    bool operator==(const UpdateItem&) const = default;
};
