#include "SettingsBridges.h"

QVariant TextDictionaryBridge::serialize(const QHash<QString, QString>& values)
{
    QVariantMap stored;
    for (auto it = values.begin(); it != values.end(); ++it) {
        stored.insert(it.key(), it.value());
    }
    return stored;
}

std::optional<QHash<QString, QString>> TextDictionaryBridge::deserialize(const QVariant& stored,
                                                                         QStringList& problems)
{
    if (stored.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    QHash<QString, QString> values;
    const QVariantMap map = stored.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().typeId() == QMetaType::QString) {
            values.insert(it.key(), it.value().toString());
        } else {
            problems.append(QStringLiteral("a value that is no text under %1").arg(it.key()));
        }
    }
    return values;
}

QVariant WindowFrameBridge::serialize(const QRectF& frame)
{
    for (const double value : {frame.x(), frame.y(), frame.width(), frame.height()}) {
        if (!std::isfinite(value)) {
            throw PreferencesError(PreferencesError::Kind::unencodableValue,
                                   QStringLiteral("A window frame that is not finite cannot be stored"));
        }
    }
    const QJsonArray json{QJsonArray{frame.x(), frame.y()}, QJsonArray{frame.width(), frame.height()}};
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

std::optional<QRectF> WindowFrameBridge::deserialize(const QVariant& stored, QStringList&)
{
    if (stored.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
    const QJsonArray pair = document.array();
    if (!document.isArray() || pair.size() != 2) {
        return std::nullopt;
    }
    const QJsonArray origin = pair.at(0).toArray();
    const QJsonArray size = pair.at(1).toArray();
    if (origin.size() != 2 || size.size() != 2) {
        return std::nullopt;
    }
    for (const QJsonValue& value : {origin.at(0), origin.at(1), size.at(0), size.at(1)}) {
        if (!value.isDouble()) {
            return std::nullopt;
        }
    }
    return QRectF(origin.at(0).toDouble(), origin.at(1).toDouble(), size.at(0).toDouble(),
                  size.at(1).toDouble());
}
