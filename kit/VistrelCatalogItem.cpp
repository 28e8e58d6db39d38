#include "VistrelCatalogItem.h"

#include "CloudRecordArchive.h"
#include "JsonDecoding.h"
#include "StandardOutput.h"
#include "VistrelRecord.h"

VistrelCatalogItem::VistrelCatalogItem(QString vistrelId, QString title, QString thumbnailId, qint64 version,
                                       std::optional<QString> previewId, std::optional<QByteArray> recordData)
    : vistrelId(std::move(vistrelId)), thumbnailId(std::move(thumbnailId)), title(std::move(title)),
      version(version), previewId(std::move(previewId)), recordData(std::move(recordData))
{
}

VistrelCatalogItem::VistrelCatalogItem(const VistrelRecord& record)
    : vistrelId(record.recordID().recordName),
      thumbnailId(record.thumbnail() ? record.thumbnail()->recordID.recordName : QString()),
      title(record.title().value_or(QString())), version(record.version()),
      recordData(CloudRecordArchive::archive(record.record()))
{
    if (const std::optional<CloudReference> preview = record.preview()) {
        previewId = preview->recordID.recordName;
    }
}

QJsonObject VistrelCatalogItem::toJson() const
{
    QJsonObject object{
        {QStringLiteral("vistrelId"), vistrelId},
        {QStringLiteral("thumbnailId"), thumbnailId},
        {QStringLiteral("title"), title},
        {QStringLiteral("version"), version},
    };
    if (previewId) {
        object.insert(QStringLiteral("previewId"), *previewId);
    }
    if (recordData) {
        object.insert(QStringLiteral("recordData"), QString::fromLatin1(recordData->toBase64()));
    }
    return object;
}

VistrelCatalogItem VistrelCatalogItem::fromJson(const QJsonValue& value, const QString& path)
{
    using namespace JsonDecoding;
    const QJsonObject object = JsonDecoding::object(value, path);
    return VistrelCatalogItem(requiredString(object, QStringLiteral("vistrelId"), path),
                              requiredString(object, QStringLiteral("title"), path),
                              requiredString(object, QStringLiteral("thumbnailId"), path),
                              requiredInt64(object, QStringLiteral("version"), path),
                              optionalString(object, QStringLiteral("previewId"), path),
                              optionalBase64(object, QStringLiteral("recordData"), path));
}

std::optional<VistrelRecord> VistrelCatalogItem::vistrelRecord() const
{
    if (!recordData) {
        return std::nullopt;
    }
    try {
        return VistrelRecord(CloudRecordArchive::unarchive(*recordData));
    } catch (const CloudRecordArchiveError& error) {
        if (error.kind() == CloudRecordArchiveError::Kind::rootIsNotARecord) {
            StandardOutput::print(QStringLiteral("Failed to unarchive CKRecord from data"));
        } else {
            StandardOutput::print(QStringLiteral("Failed to unarchive vistrel record: ") +
                                  error.localizedDescription());
        }
        return std::nullopt;
    }
}

size_t qHash(const VistrelCatalogItem& item, size_t seed) noexcept
{
    return qHashMulti(seed, item.vistrelId, item.thumbnailId, item.title, item.version,
                      item.previewId.has_value(), item.previewId.value_or(QString()),
                      item.recordData.has_value(), item.recordData.value_or(QByteArray()));
}
