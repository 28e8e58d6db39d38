#include "WallpaperDiagnosticsError.h"

WallpaperDiagnosticsError::WallpaperDiagnosticsError(Kind kind, QString message, int code)
    : kind_(kind), message_(std::move(message)), code_(code)
{
}

QString WallpaperDiagnosticsError::localizedDescription() const
{
    return message_;
}

QString WallpaperDiagnosticsError::typeName() const
{
    return QStringLiteral("WallpaperDiagnosticsCollector");
}

int WallpaperDiagnosticsError::code() const
{
    return code_;
}
