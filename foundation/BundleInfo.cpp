#include "BundleInfo.h"

#include "DecodingError.h"

#include <QHash>

namespace {

QString orDash(const std::optional<QString>& text)
{
    return text.value_or(QStringLiteral("-"));
}

std::optional<QString> decodeText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, key,
                            QStringLiteral("Expected to decode String but found another type instead."));
    }
    return value.toString();
}

} // namespace

QString BundleInfo::debugDescription() const
{
    return QStringLiteral("Bundle ID %1, Version %2, Build %3")
        .arg(orDash(id), orDash(version), orDash(build));
}

QString BundleInfo::versionDescription() const
{
    return QStringLiteral("%1 (%2)").arg(orDash(version), orDash(build));
}

QJsonObject BundleInfo::toJson() const
{
    QJsonObject object;
    if (id) {
        object.insert(QStringLiteral("id"), *id);
    }
    if (version) {
        object.insert(QStringLiteral("version"), *version);
    }
    if (build) {
        object.insert(QStringLiteral("build"), *build);
    }
    return object;
}

BundleInfo BundleInfo::fromJson(const QJsonObject& object)
{
    return BundleInfo{decodeText(object, QStringLiteral("id")), decodeText(object, QStringLiteral("version")),
                      decodeText(object, QStringLiteral("build"))};
}

size_t qHash(const BundleInfo& info, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    for (const auto* field : {&info.id, &info.version, &info.build}) {
        seed = combine(seed, field->has_value() ? 1 : 0);
        if (field->has_value()) {
            seed = combine(seed, **field);
        }
    }
    return seed;
}
