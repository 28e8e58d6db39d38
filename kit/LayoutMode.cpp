#include "LayoutMode.h"

#include "DecodingError.h"
#include <QHash>

QString toRaw(LayoutMode mode)
{
    switch (mode) {
    case LayoutMode::aspectFill:
        return QStringLiteral("aspectFill");
    case LayoutMode::aspectFit:
        return QStringLiteral("aspectFit");
    case LayoutMode::stretch:
        return QStringLiteral("stretch");
    }
    return {};
}

QString title(LayoutMode mode)
{
    switch (mode) {
    case LayoutMode::aspectFill:
        return QStringLiteral("Fill Screen");
    case LayoutMode::aspectFit:
        return QStringLiteral("Fit to Screen");
    case LayoutMode::stretch:
        return QStringLiteral("Stretch to Fill Screen");
    }
    return {};
}

size_t qHash(LayoutMode mode, size_t seed)
{
    return qHash(toRaw(mode), seed);
}

QJsonValue toJson(LayoutMode mode)
{
    return toRaw(mode);
}

LayoutMode layoutModeFromJson(const QJsonValue& json)
{
    if (!json.isString()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, {},
                            QStringLiteral("Expected to decode String but found another value instead."));
    }
    if (const std::optional<LayoutMode> mode = fromRaw<LayoutMode>(json.toString())) {
        return *mode;
    }
    throw DecodingError(
        DecodingError::Kind::dataCorrupted, {},
        QStringLiteral("Cannot initialize LayoutMode from invalid String value %1").arg(json.toString()));
}
