#pragma once

#include "Error.h"

// The error of the aerial integration. Failures that carry only a message are `invalidManifest`.
class AerialError : public Error {
public:
    enum class Kind {
        invalidManifest,
        maxWallpapersReached,
        wallpaperNotFound,
        invalidIndex,
        legacySystemUnavailable,
        daemonUnavailable
    };

    explicit AerialError(Kind kind, QString message = {});
    static AerialError invalidManifest(QString message)
    {
        return AerialError(Kind::invalidManifest, message);
    }

    Kind kind() const { return kind_; }
    QString message() const { return message_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;
    int code() const override;

private:
    Kind kind_;
    QString message_;
};
