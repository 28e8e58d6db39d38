#include "WallpaperExternalChangeClassification.h"

QString WallpaperExternalChangeClassification::description() const
{
    switch (kind_) {
    case Kind::likelySystemRewrite:
        return QStringLiteral("likelySystemRewrite(") + message_ + QLatin1Char(')');
    case Kind::likelyUserIntent:
        return QStringLiteral("likelyUserIntent(") + message_ + QLatin1Char(')');
    case Kind::expectedState:
        break;
    }
    return QStringLiteral("expectedState");
}
