#include "CustomAerialDefinition.h"

#include "DecodingError.h"

namespace {

QString requiredString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        throw DecodingError(DecodingError::Kind::keyNotFound, QString(),
                            QStringLiteral("No value associated with key \"%1\".").arg(key));
    }
    if (!value.isString()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, key,
                            QStringLiteral("Expected to decode String but found another kind."));
    }
    return value.toString();
}

QUrl requiredURL(const QJsonObject& object, const QString& key)
{
    const QUrl url(requiredString(object, key), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, key, QStringLiteral("Invalid URL string."));
    }
    return url;
}

} // namespace

CustomAerialDefinition CustomAerialDefinition::fromJson(const QJsonObject& object)
{
    CustomAerialDefinition definition;
    definition.title = requiredString(object, QStringLiteral("title"));
    definition.videoURL = requiredURL(object, QStringLiteral("videoURL"));
    definition.thumbnailURL = requiredURL(object, QStringLiteral("thumbnailURL"));
    definition.vistrelId = requiredString(object, QStringLiteral("vistrelId"));
    definition.screenID = requiredString(object, QStringLiteral("screenID"));
    return definition;
}

QJsonObject CustomAerialDefinition::toJson() const
{
    return QJsonObject{
        {QStringLiteral("title"), title},
        {QStringLiteral("videoURL"), videoURL.toString(QUrl::FullyEncoded)},
        {QStringLiteral("thumbnailURL"), thumbnailURL.toString(QUrl::FullyEncoded)},
        {QStringLiteral("vistrelId"), vistrelId},
        {QStringLiteral("screenID"), screenID},
    };
}
