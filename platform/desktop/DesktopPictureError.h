/*
 * Defines the error the desktop picture code throws, pairing a message with a reason that is
 * readable as enum or number.
 */
#pragma once

#include "Error.h"

// Why a desktop picture could not be set.
class DesktopPictureError : public Error {
public:
    enum class Code { commandFailed, unreadableImage, unsupportedScreen, displayUnavailable };

    DesktopPictureError(Code code, QString message);

    Code errorCode() const { return code_; }

    QString localizedDescription() const override;
    QString description() const override;
    // The number is the enumerator's position: `unreadableImage` is 1.
    int code() const override { return int(code_); }

private:
    Code code_;
    QString message_;
};
