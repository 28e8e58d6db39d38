#pragma once

#include "CloudRecordID.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <variant>

// A reference from one record to another.
struct CloudReference {
    enum class Action { none, deleteSelf };

    CloudRecordID recordID;
    Action action = Action::none;

    bool operator==(const CloudReference&) const = default;
};

// A file stored with a record. Saving copies the file into the database's asset store; a fetched
// record's asset points at a copy of the caller's own, which the caller deletes when done.
struct CloudAsset {
    QString fileURL; // a "file://" URL; a plain local path is accepted too

    static CloudAsset fromLocalFile(const QString& path)
    {
        return CloudAsset{QUrl::fromLocalFile(path).toString()};
    }
    QString localPath() const
    {
        const QUrl url(fileURL);
        return url.isLocalFile() ? url.toLocalFile() : fileURL;
    }

    bool operator==(const CloudAsset&) const = default;
};

struct CloudLocation {
    double latitude = 0;
    double longitude = 0;

    bool operator==(const CloudLocation&) const = default;
};

// Every kind of value a record field can hold.
using CloudValue =
    std::variant<QString, qint64, double, QByteArray, QDateTime, CloudReference, CloudAsset, CloudLocation,
                 QList<QString>, QList<qint64>, QList<double>, QList<QByteArray>, QList<QDateTime>,
                 QList<CloudReference>, QList<CloudAsset>, QList<CloudLocation>>;
