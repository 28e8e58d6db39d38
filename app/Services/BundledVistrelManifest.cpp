#include "BundledVistrelManifest.h"

#include "DecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

namespace {

QJsonValue required(const QJsonObject& object, const QString& key, const QString& path)
{
    if (!object.contains(key)) {
        throw DecodingError(DecodingError::Kind::keyNotFound, path + key,
                            QStringLiteral("No value for key ") + key);
    }
    return object.value(key);
}

QString text(const QJsonObject& object, const QString& key, const QString& path = {})
{
    const QJsonValue value = required(object, key, path);
    if (!value.isString()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, path + key,
                            QStringLiteral("Expected a string"));
    }
    return value.toString();
}

qint64 integer(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key, {});
    const double number = value.toDouble();
    if (!value.isDouble() || std::trunc(number) != number || std::abs(number) > 9.007199254740992e15) {
        throw DecodingError(DecodingError::Kind::typeMismatch, key,
                            QStringLiteral("Expected a whole number"));
    }
    return qint64(number);
}

double number(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key, {});
    if (!value.isDouble()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, key, QStringLiteral("Expected a number"));
    }
    return value.toDouble();
}

QStringList texts(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key, {});
    if (!value.isArray()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, key, QStringLiteral("Expected an array"));
    }
    QStringList list;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString()) {
            throw DecodingError(DecodingError::Kind::typeMismatch, key, QStringLiteral("Expected strings"));
        }
        list.append(element.toString());
    }
    return list;
}

std::optional<QString> optionalText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, key, QStringLiteral("Expected a string"));
    }
    return value.toString();
}

} // namespace

BundledVistrelManifest BundledVistrelManifest::fromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            error.error != QJsonParseError::NoError ? error.errorString()
                                                                    : QStringLiteral("Expected an object"));
    }
    const QJsonObject o = document.object();
    BundledVistrelManifest m;
    m.id = text(o, QStringLiteral("id"));
    m.title = text(o, QStringLiteral("title"));
    m.details = text(o, QStringLiteral("details"));
    m.categoryIdentifier = text(o, QStringLiteral("categoryIdentifier"));
    m.type = text(o, QStringLiteral("type"));
    m.appVersion = text(o, QStringLiteral("appVersion"));
    m.version = integer(o, QStringLiteral("version"));
    m.checksum = text(o, QStringLiteral("checksum"));
    m.sourceChecksum = text(o, QStringLiteral("sourceChecksum"));
    m.duration = number(o, QStringLiteral("duration"));
    m.fileSize = integer(o, QStringLiteral("fileSize"));
    m.bitrate = integer(o, QStringLiteral("bitrate"));
    m.width = integer(o, QStringLiteral("width"));
    m.height = integer(o, QStringLiteral("height"));
    m.thumbnailTimestamp = number(o, QStringLiteral("thumbnailTimestamp"));
    m.contentRating = text(o, QStringLiteral("contentRating"));
    m.linkTitle = text(o, QStringLiteral("linkTitle"));
    m.linkURL = text(o, QStringLiteral("linkURL"));
    m.keywords = texts(o, QStringLiteral("keywords"));
    m.tags = texts(o, QStringLiteral("tags"));
    m.createdAt = optionalText(o, QStringLiteral("createdAt"));
    m.modifiedAt = optionalText(o, QStringLiteral("modifiedAt"));
    const QJsonValue files = required(o, QStringLiteral("files"), {});
    if (!files.isObject()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, QStringLiteral("files"),
                            QStringLiteral("Expected an object"));
    }
    const QString path = QStringLiteral("files.");
    m.files.asset = text(files.toObject(), QStringLiteral("asset"), path);
    m.files.largeThumbnail = text(files.toObject(), QStringLiteral("largeThumbnail"), path);
    m.files.preview = text(files.toObject(), QStringLiteral("preview"), path);
    m.files.largePreview = text(files.toObject(), QStringLiteral("largePreview"), path);
    return m;
}

std::optional<QDateTime> BundledVistrelManifest::parseDate(const std::optional<QString>& value)
{
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    if (!value || !form.match(*value).hasMatch()) {
        return std::nullopt;
    }
    const QDateTime date = QDateTime::fromString(*value, Qt::ISODate);
    return date.isValid() ? std::optional<QDateTime>(date.toUTC()) : std::nullopt;
}
