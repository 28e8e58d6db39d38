#include "AerialError.h"

AerialError::AerialError(Kind kind, QString message) : kind_(kind), message_(std::move(message)) {}

QString AerialError::localizedDescription() const
{
    switch (kind_) {
    case Kind::invalidManifest:
        return QStringLiteral("Invalid manifest: ") + message_;
    case Kind::maxWallpapersReached:
        return QStringLiteral("Maximum of 8 custom wallpapers reached");
    case Kind::wallpaperNotFound:
        return QStringLiteral("Custom wallpaper not found");
    case Kind::invalidIndex:
        return QStringLiteral("Invalid wallpaper index");
    case Kind::legacySystemUnavailable:
        return QStringLiteral("Legacy system entries.json file not found or unreadable");
    case Kind::daemonUnavailable:
        return QStringLiteral("Daemon not available for privileged operations");
    }
    return {};
}

QString AerialError::typeName() const
{
    return QStringLiteral("AerialError");
}

QString AerialError::description() const
{
    static const char* const names[] = {"invalidManifest", "maxWallpapersReached",    "wallpaperNotFound",
                                        "invalidIndex",    "legacySystemUnavailable", "daemonUnavailable"};
    const QString name = QLatin1String(names[int(kind_)]);
    return kind_ == Kind::invalidManifest ? QStringLiteral("%1(\"%2\")").arg(name, message_) : name;
}

int AerialError::code() const
{
    return int(kind_);
}
