#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The catalog metadata of the default vistrel in the bundle's resources, read strictly: every key but
// the two dates is required with its JSON type. Never written.
struct BundledVistrelManifest {
    struct Files {
        QString asset;
        QString largeThumbnail;
        QString preview;
        QString largePreview;
    };

    QString id;
    QString title;
    QString details;
    QString categoryIdentifier;
    QString type;
    QString appVersion;
    qint64 version = 0;
    QString checksum;
    QString sourceChecksum;
    double duration = 0;
    qint64 fileSize = 0;
    qint64 bitrate = 0;
    qint64 width = 0;
    qint64 height = 0;
    double thumbnailTimestamp = 0;
    QString contentRating;
    QString linkTitle;
    QString linkURL;
    QStringList keywords;
    QStringList tags;
    std::optional<QString> createdAt;
    std::optional<QString> modifiedAt;
    Files files;

    // Throws DecodingError.
    static BundledVistrelManifest fromJson(const QByteArray& json);
    // An internet date-time without fractional seconds ("2024-05-01T12:00:00Z"), else nothing.
    static std::optional<QDateTime> parseDate(const std::optional<QString>& text);
};
