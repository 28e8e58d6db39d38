#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// Who a program is: its bundle identifier, marketing version and build number.
struct BundleInfo {
    std::optional<QString> id;
    std::optional<QString> version;
    std::optional<QString> build;

    bool operator==(const BundleInfo&) const = default;

    // "Bundle ID <id>, Version <version>, Build <build>", "-" for each missing field.
    QString debugDescription() const;
    // "<version> (<build>)", "-" for each missing field.
    QString versionDescription() const;

    // Writes only the keys whose field is present.
    QJsonObject toJson() const;
    // Missing keys and nulls give missing fields; a value that is not text throws DecodingError.
    static BundleInfo fromJson(const QJsonObject& object);
};

size_t qHash(const BundleInfo& info, size_t seed = 0) noexcept;
