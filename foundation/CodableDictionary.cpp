#include "CodableDictionary.h"

#include "JsonVariant.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtGlobal>

CodableDictionary::CodableDictionary(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    for (const auto& [key, value] : entries) {
        if (dict.contains(key)) {
            qFatal("Duplicate values for key: '%s'", qPrintable(key));
        }
        dict.insert(key, value);
    }
}

QJsonValue CodableDictionary::toJson() const
{
    const QJsonValue marked = JsonVariant::toJson(dict, JsonVariant::Bytes::mark);
    return JsonCoding<QByteArray>::encode(QJsonDocument(marked.toObject()).toJson(QJsonDocument::Compact));
}

CodableDictionary CodableDictionary::fromJson(const QJsonValue& json, const QString& codingPath)
{
    const QByteArray text = JsonCoding<QByteArray>::decode(json, codingPath);
    // Wrapped in an array so that a top-level fragment parses too and is refused below, not as bad JSON.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, codingPath,
                            QStringLiteral("The given data was not valid JSON."));
    }
    const QJsonValue root = document.array().first();
    if (!root.isObject()) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, codingPath,
                            QStringLiteral("Expected top-level JSON object"));
    }
    return CodableDictionary(JsonVariant::fromJson(root, JsonVariant::Bytes::mark).toMap());
}
