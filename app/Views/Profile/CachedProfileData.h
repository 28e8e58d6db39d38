#pragma once

#include "UserProfileRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The local snapshot of one profile, shown at once on the next visit: its texts and its numbers.
struct CachedProfileData {
    std::optional<QString> displayName;
    std::optional<QString> bio;
    std::optional<QString> website;
    bool isPublic = true;
    qint64 submissionCount = 0;
    qint64 points = 0;
    qint64 totalLikes = 0;
    qint64 totalDownloads = 0;
    qint64 libraryCount = 0;
    qint64 favoritesCount = 0;

    // One JSON object; the strings only when set.
    QByteArray toJson() const;
    // Strict: every Bool and Int key is required and of its type; the strings may be missing. Unknown keys
    // are ignored. Nothing for anything else.
    static std::optional<CachedProfileData> fromJson(const QByteArray& json);

    // The record that stands in for the fetched one while the fetch runs: texts, flag and count only.
    UserProfileRecord provisionalRecord(const QString& userId) const;

    bool operator==(const CachedProfileData&) const = default;
};
