#include "DisplayMode.h"

#include "SharedJson.h"

#include <QJsonObject>

QString caseName(DisplayMode mode)
{
    return mode == DisplayMode::individual ? QStringLiteral("individual") : QStringLiteral("mirrored");
}

QString title(DisplayMode mode)
{
    return mode == DisplayMode::individual ? QStringLiteral("Per Display") : QStringLiteral("Mirrored");
}

QList<DisplayMode> allDisplayModes()
{
    return {DisplayMode::individual, DisplayMode::mirrored};
}

QJsonValue toJson(DisplayMode mode)
{
    return QJsonObject{{caseName(mode), QJsonObject()}};
}

DisplayMode displayModeFromJson(const QJsonValue& value, const QString& codingPath)
{
    const QJsonObject object = SharedJson::requireObject(value, codingPath);
    QList<DisplayMode> found;
    for (DisplayMode mode : allDisplayModes()) {
        if (object.contains(caseName(mode))) {
            found << mode;
        }
    }
    if (found.size() != 1) {
        throw DecodingError(DecodingError::Kind::typeMismatch, codingPath,
                            QStringLiteral("Invalid number of keys found, expected one."));
    }
    SharedJson::requireObject(object.value(caseName(found[0])),
                              SharedJson::join(codingPath, caseName(found[0])));
    return found[0];
}
