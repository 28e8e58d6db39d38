#pragma once

#include "Error.h"

// The wallpaper store's error enumeration.
class WallpaperError : public Error {
public:
    enum class Kind { storeNotFound, invalidConfiguration, decodingFailed };

    explicit WallpaperError(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }
    QString localizedDescription() const override;
    QString typeName() const override { return QStringLiteral("WallpaperError"); }
    int code() const override { return int(kind_); }

private:
    Kind kind_;
};
