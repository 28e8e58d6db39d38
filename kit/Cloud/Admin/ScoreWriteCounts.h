#pragma once

#include <QJsonObject>
#include <QStringList>

// What a score writer did: records written, vistrels without a record, and records that failed.
struct ScoreWriteCounts {
    qint64 written = 0;
    QStringList missing;
    QStringList failed;

    void add(const ScoreWriteCounts& other);
    // {"written", "missing", "failed"} with the names of the missing and failed records.
    QJsonObject toJson() const;
    // A partialFailure naming the failed records; nothing when none failed.
    void throwIfFailed() const;
};
