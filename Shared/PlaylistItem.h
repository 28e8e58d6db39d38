#pragma once

#include "VistrelType.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <optional>

// One playable wallpaper as the players see it.
struct PlaylistItem {
    QString vistrelId;
    QString title;
    QUrl url;
    QUrl thumbnailUrl;
    VistrelType type = VistrelType::video;
    QString appVersion;
    std::optional<QString> checksum;
    std::optional<double> duration;

    bool operator==(const PlaylistItem&) const = default;

    // "checksum" and "duration" are written only when present.
    QJsonObject toJson() const;
    // Strict: every field but "checksum" and "duration" is required; throws DecodingError.
    static PlaylistItem fromJson(const QJsonValue& value, const QString& codingPath = {});
    // Reads an array of items, leaving out (and listing in `problems`) each one that does not decode.
    // `skipped` receives the positions left out.
    static QList<PlaylistItem> listFromJson(const QJsonValue& value, const QString& codingPath,
                                            QStringList* problems, QList<qsizetype>* skipped = nullptr);
};
