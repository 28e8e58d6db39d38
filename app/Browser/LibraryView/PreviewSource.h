#pragma once

#include "CloudRecordID.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <variant>

// Where a preview movie comes from: a movie file here, or the public database's record that holds it.
// Two sources are equal when they are of the same kind with equal payloads (a record by name and zone);
// the players take a source as their identity, so a new source means a new player.
class PreviewSource {
public:
    static PreviewSource localURL(const QUrl& file) { return PreviewSource(file); }
    static PreviewSource cloudKit(const CloudRecordID& record) { return PreviewSource(record); }

    bool isLocal() const { return std::holds_alternative<QUrl>(value_); }
    // The file of a local source, empty for a cloud one.
    QUrl localFile() const { return isLocal() ? std::get<QUrl>(value_) : QUrl(); }
    // The record of a cloud source, empty for a local one.
    CloudRecordID cloudRecord() const { return isLocal() ? CloudRecordID{} : std::get<CloudRecordID>(value_); }
    // "source=local file=<last path component>" or "source=cloudKit recordID=<record name>".
    QString logDescription() const;

    bool operator==(const PreviewSource&) const = default;

    friend size_t qHash(const PreviewSource& source, size_t seed = 0) noexcept
    {
        // The kind first, so that a file and a record never hash alike by their payloads alone.
        return source.isLocal() ? qHashMulti(seed, 0, source.localFile())
                                : qHashMulti(seed, 1, source.cloudRecord());
    }

private:
    explicit PreviewSource(std::variant<QUrl, CloudRecordID> value) : value_(std::move(value)) {}

    std::variant<QUrl, CloudRecordID> value_;
};
