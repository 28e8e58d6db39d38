#include "BackupReader.h"

#include "BackupFolder.h"
#include "BackupService.h"
#include "BackupValueCoding.h"
#include "BackupFormatError.h"
#include "RegularFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// Record-type files are read whole; this bounds what one may take.
constexpr qint64 maximumJsonFileSize = qint64(1) << 32;

QString recordFileName(const QString& recordType)
{
    return recordType + QStringLiteral(".json");
}

std::optional<QDateTime> dateOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        return std::nullopt;
    }
    std::optional<QDateTime> date = BackupValueCoding::parseDate(value.toString());
    if (!date) {
        throw BackupFormatError({}, QStringLiteral("“%1” is not an ISO 8601 date").arg(QLatin1String(key)));
    }
    return date;
}

} // namespace

BackupReader::BackupReader(QString folder) : folder_(std::move(folder)) {}

QJsonDocument BackupReader::readJson(const QString& fileName) const
{
    // The folder is the trust boundary: a link in it is not followed, a FIFO or device is not read.
    RegularFile file(folder_, fileName, maximumJsonFileSize);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw BackupFormatError(fileName,
                                QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset));
    }
    return document;
}

QJsonObject BackupReader::metadata() const
{
    const QJsonDocument document = readJson(BackupService::metadataFileName());
    if (!document.isObject()) {
        throw BackupFormatError(BackupService::metadataFileName(), QStringLiteral("it is not a JSON object"));
    }
    return document.object();
}

QStringList BackupReader::recordTypes() const
{
    static const QRegularExpression typeName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,127}$"));
    QStringList types;
    for (const QJsonValue& stats : metadata().value("stats").toArray()) {
        const QString type = stats.toObject().value("recordType").toString();
        if (!typeName.match(type).hasMatch()) {
            throw BackupFormatError(BackupService::metadataFileName(),
                                    QStringLiteral("“stats” names a record type “%1” that is no type name").arg(type));
        }
        types.append(type);
    }
    return types;
}

QList<CloudRecord> BackupReader::records(const QString& recordType) const
{
    const QString file = recordFileName(recordType);
    const QJsonDocument document = readJson(file);
    if (!document.isArray()) {
        throw BackupFormatError(file, QStringLiteral("it is not a JSON array"));
    }
    const QJsonArray array = document.array();
    QList<CloudRecord> records;
    records.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        QString where = QStringLiteral("record %1").arg(i + 1);
        try {
            if (!array[i].isObject()) {
                throw BackupFormatError({}, QStringLiteral("it is not a JSON object"));
            }
            const QString name = array[i]["recordName"].toString();
            if (!name.isEmpty()) {
                where += QStringLiteral(" (“%1”)").arg(name);
            }
            records.append(recordFromJson(array[i].toObject()));
        } catch (const BackupFormatError& error) {
            throw error.placed(file, where);
        }
    }
    return records;
}

CloudRecord BackupReader::recordFromJson(const QJsonObject& object) const
{
    static const QRegularExpression fileName(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,254}$"));
    const QString name = object.value("recordName").toString();
    const QString type = object.value("recordType").toString();
    if (name.isEmpty() || type.isEmpty()) {
        throw BackupFormatError({}, QStringLiteral("it has no “recordName” or no “recordType”"));
    }
    CloudRecord record(type, CloudRecordID{name});
    CloudRecord::SystemFields system;
    system.creationDate = dateOf(object, "creationDate");
    system.modificationDate = dateOf(object, "modificationDate");
    record.setSystemFields(system);
    const QDir assets(QDir(folder_).filePath(BackupFolder::assetsFolderName()));
    const auto decodeAsset = [&](const QJsonObject& asset) {
        const QString file = asset.value("filename").toString();
        if (file.isEmpty()) {
            return CloudAsset{}; // not downloaded, or not copied
        }
        if (!fileName.match(file).hasMatch()) {
            throw BackupFormatError({}, QStringLiteral("the asset file name “%1” is not one a backup writes").arg(file));
        }
        return CloudAsset::fromLocalFile(assets.filePath(file));
    };
    const QJsonObject fields = object.value("fields").toObject();
    const QJsonObject kinds = object.value("fieldTypes").toObject();
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        try {
            record.setValue(it.key(),
                            BackupValueCoding::decode(kinds.value(it.key()).toString(), *it, decodeAsset));
        } catch (const BackupFormatError& error) {
            throw error.placed({}, QStringLiteral("field “%1”").arg(it.key()));
        }
    }
    record.clearChangedKeys();
    return record;
}
