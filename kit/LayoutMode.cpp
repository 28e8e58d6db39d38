#include "LayoutMode.h"

#include "DecodingError.h"
#include "RawValue.h"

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

std::optional<LayoutMode> layoutModeFromRaw(const QString& raw)
{
    return RawValue::find(allLayoutModes(), raw);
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

const QList<LayoutMode>& allLayoutModes()
{
    static const QList<LayoutMode> modes{LayoutMode::aspectFill, LayoutMode::aspectFit, LayoutMode::stretch};
    return modes;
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
    if (const std::optional<LayoutMode> mode = layoutModeFromRaw(json.toString())) {
        return *mode;
    }
    throw DecodingError(
        DecodingError::Kind::dataCorrupted, {},
        QStringLiteral("Cannot initialize LayoutMode from invalid String value %1").arg(json.toString()));
}
