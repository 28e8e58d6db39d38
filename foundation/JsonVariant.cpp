#include "JsonVariant.h"

#include "JsonCoding.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

const QString typeKey = QStringLiteral("type");
const QString base64Key = QStringLiteral("base64");
const QString dataType = QStringLiteral("data");

EncodingError invalid(const QString& description)
{
    return EncodingError(EncodingError::Kind::invalidValue, {}, description);
}

} // namespace

QJsonValue JsonVariant::toJson(const QVariant& value, Bytes bytes)
{
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return QJsonValue::Null;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
            return value.toDouble();
        }
        return value.toLongLong();
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            throw invalid(QStringLiteral("Invalid number value (%1) in JSON write").arg(number));
        }
        return number;
    }
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        if (bytes == Bytes::mark) {
            return QJsonObject{{typeKey, dataType},
                               {base64Key, QString::fromLatin1(value.toByteArray().toBase64())}};
        }
        break;
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            object.insert(it.key(), toJson(it.value(), bytes));
        }
        return object;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QVariant& element : value.toList()) {
            array.append(toJson(element, bytes));
        }
        return array;
    }
    default:
        break;
    }
    throw invalid(
        QStringLiteral("Invalid type in JSON write (%1)").arg(QString::fromLatin1(value.typeName())));
}

QVariant JsonVariant::fromJson(const QJsonValue& json, Bytes bytes)
{
    if (json.isArray()) {
        QVariantList list;
        for (const QJsonValue& element : json.toArray()) {
            list.append(fromJson(element, bytes));
        }
        return list;
    }
    if (!json.isObject()) {
        return json.toVariant();
    }
    const QJsonObject object = json.toObject();
    if (bytes == Bytes::mark && object.value(typeKey) == dataType && object.value(base64Key).isString()) {
        if (const auto decoded = decodeBase64Strictly(object.value(base64Key).toString())) {
            return *decoded;
        }
        // A marker with broken Base64 text stays the dictionary it is.
        return object.toVariantMap();
    }
    QVariantMap map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        map.insert(it.key(), fromJson(it.value(), bytes));
    }
    return map;
}
