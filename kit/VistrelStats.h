#pragma once

#include <QJsonObject>

// The engagement counts of one vistrel in one period.
struct VistrelStats {
    qint64 libraryCount = 0;
    qint64 favoritesCount = 0;

    // A favourite weighs twice a library entry.
    qint64 score() const { return libraryCount + 2 * favoritesCount; }

    QJsonObject toJson() const;
    // Both keys are required numbers. Throws DecodingError.
    static VistrelStats fromJson(const QJsonValue& value, const QString& path = {});

    bool operator==(const VistrelStats&) const = default;
};
