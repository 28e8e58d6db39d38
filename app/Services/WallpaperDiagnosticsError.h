#pragma once

#include "Error.h"

#include <QString>

// Why no diagnostics archive was made; the code is the archiver's exit status where it failed.
class WallpaperDiagnosticsError : public Error {
public:
    enum class Kind { archiverFailed, archiverTimedOut, archiverNotStarted, archiveTooLarge, unsafeFile };

    WallpaperDiagnosticsError(Kind kind, QString message, int code = 0);

    Kind kind() const { return kind_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    int code() const override;

private:
    Kind kind_;
    QString message_;
    int code_;
};
