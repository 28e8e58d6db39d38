#pragma once

#include "VistrelRecord.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The compact copy of one vistrel that a shelf section carries, with an archive of the whole
// vistrel record so that a reader needs no further fetch.
struct VistrelCatalogItem {
    VistrelCatalogItem(QString vistrelId, QString title, QString thumbnailId, qint64 version,
                       std::optional<QString> previewId = std::nullopt,
                       std::optional<QByteArray> recordData = std::nullopt);
    // Every field from the record, its whole cloud record archived in `recordData`.
    explicit VistrelCatalogItem(const VistrelRecord& record);

    QString vistrelId;   // record name of the vistrel record
    QString thumbnailId; // record name of its "thumbnail" target
    QString title;
    qint64 version = 1;
    std::optional<QString> previewId;     // record name of its "preview" target
    std::optional<QByteArray> recordData; // CloudRecordArchive of the whole vistrel record

    QString id() const { return vistrelId; }

    // {"vistrelId", "thumbnailId", "title", "version", "previewId"?, "recordData"? (Base64)}
    QJsonObject toJson() const;
    // The four required keys are strict; a missing or null optional key is an absent field.
    // Throws DecodingError; `path` names the value in its errors.
    static VistrelCatalogItem fromJson(const QJsonValue& value, const QString& path = {});

    // A new record from the archive, or nothing. Failures print one line to standard output.
    std::optional<VistrelRecord> vistrelRecord() const;

    bool operator==(const VistrelCatalogItem&) const = default;
};

size_t qHash(const VistrelCatalogItem& item, size_t seed = 0) noexcept;
