#include "ClientInfoBridge.h"

#include <QJsonDocument>

QVariant ClientInfoBridge::serialize(const std::optional<BundleInfo>& info)
{
    if (!info) {
        return {};
    }
    // QJsonDocument writes object keys in sorted order.
    return QString::fromUtf8(QJsonDocument(info->toJson()).toJson(QJsonDocument::Compact));
}

std::optional<std::optional<BundleInfo>> ClientInfoBridge::deserialize(const QVariant& stored,
                                                                       QStringList& problems)
{
    if (stored.typeId() != QMetaType::QString) {
        problems << QStringLiteral("the stored value is not text");
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!document.isObject()) {
        problems << QStringLiteral("the stored text is not a JSON object");
        return std::nullopt;
    }
    try {
        return std::optional<BundleInfo>(BundleInfo::fromJson(document.object()));
    } catch (const Error& error) {
        problems << error.description();
        return std::nullopt;
    }
}
