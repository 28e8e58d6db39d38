#include "BackupReader.h"

#include "BackupFolder.h"
#include "BackupService.h"
#include "BackupValueCoding.h"
#include "DecodingError.h"
#include "RegularFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// Record-type files are read whole; this bounds what one may take.
constexpr qint64 maximumJsonFileSize = qint64(1) << 32;

DecodingError corrupted(const QString& path, const QString& what)
{
    return DecodingError(DecodingError::Kind::dataCorrupted, path, what);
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
        throw corrupted(fileName, error.errorString());
    }
    return document;
}

QJsonObject BackupReader::metadata() const
{
    const QJsonDocument document = readJson(BackupService::metadataFileName());
    if (!document.isObject()) {
        throw corrupted(BackupService::metadataFileName(), QStringLiteral("Not an object"));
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
            throw corrupted(BackupService::metadataFileName(),
                            QStringLiteral("Bad record type “%1”").arg(type));
        }
        types.append(type);
    }
    return types;
}

QList<CloudRecord> BackupReader::records(const QString& recordType) const
{
    const QJsonDocument document = readJson(recordType + QStringLiteral(".json"));
    if (!document.isArray()) {
        throw corrupted(recordType, QStringLiteral("Not an array"));
    }
    QList<CloudRecord> records;
    for (const QJsonValue& value : document.array()) {
        records.append(recordFromJson(value.toObject()));
    }
    return records;
}

CloudRecord BackupReader::recordFromJson(const QJsonObject& object) const
{
    static const QRegularExpression fileName(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,254}$"));
    const QString name = object.value("recordName").toString();
    const QString type = object.value("recordType").toString();
    if (name.isEmpty() || type.isEmpty()) {
        throw corrupted(name, QStringLiteral("A record without name or type"));
    }
    CloudRecord record(type, CloudRecordID{name});
    CloudRecord::SystemFields system;
    system.creationDate = BackupValueCoding::parseDate(object.value("creationDate").toString());
    system.modificationDate = BackupValueCoding::parseDate(object.value("modificationDate").toString());
    record.setSystemFields(system);
    const QDir assets(QDir(folder_).filePath(BackupFolder::assetsFolderName()));
    const auto decodeAsset = [&](const QJsonObject& asset) {
        const QString file = asset.value("filename").toString();
        if (file.isEmpty()) {
            return CloudAsset{}; // not downloaded, or not copied
        }
        if (!fileName.match(file).hasMatch()) {
            throw corrupted(name, QStringLiteral("Bad asset file name “%1”").arg(file));
        }
        return CloudAsset::fromLocalFile(assets.filePath(file));
    };
    const QJsonObject fields = object.value("fields").toObject();
    const QJsonObject kinds = object.value("fieldTypes").toObject();
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        record.setValue(it.key(),
                        BackupValueCoding::decode(kinds.value(it.key()).toString(), *it, decodeAsset));
    }
    record.clearChangedKeys();
    return record;
}
