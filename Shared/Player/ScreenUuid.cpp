#include "ScreenUuid.h"

#include <QScreen>

std::optional<QUuid> screenUuid(const QScreen& screen)
{
    if (screen.name().isEmpty()) {
        return std::nullopt;
    }
    static const QUuid screens = QUuid::fromString(QStringLiteral("6F1C2D7A-3B54-4E0A-9C3E-51D2A8B47F10"));
    const QStringList parts{screen.manufacturer(), screen.model(), screen.serialNumber(), screen.name()};
    return QUuid::createUuidV5(screens, parts.join(QLatin1Char('\n')));
}
