#include "DictionaryBridge.h"

#include <QJsonArray>
#include <cmath>

namespace {

void requireFinite(const QJsonValue& value, const QString& path)
{
    if (value.isDouble() && !std::isfinite(value.toDouble())) {
        throw PreferencesError(
            PreferencesError::Kind::unencodableValue,
            QStringLiteral("%1 is not a finite number").arg(path.isEmpty() ? "a value" : path));
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            requireFinite(it.value(), path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key());
        }
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            requireFinite(array.at(i), QStringLiteral("%1[%2]").arg(path).arg(i));
        }
    }
}

} // namespace

QVariantMap DictionaryCoding::toDictionary(const QJsonObject& object)
{
    requireFinite(object, {});
    return object.toVariantMap();
}

std::optional<QJsonObject> DictionaryCoding::toObject(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    return QJsonObject::fromVariantMap(stored.toMap());
}
