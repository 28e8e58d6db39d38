#include "WallpaperError.h"

QString WallpaperError::localizedDescription() const
{
    switch (kind_) {
    case Kind::storeNotFound:
        return QStringLiteral("Wallpaper store not found");
    case Kind::invalidConfiguration:
        return QStringLiteral("Invalid wallpaper configuration");
    case Kind::decodingFailed:
        return QStringLiteral("Failed to decode wallpaper data");
    }
    return {};
}
