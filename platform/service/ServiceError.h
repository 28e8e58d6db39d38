/*
 * Defines the error type that the service classes throw, pairing a code with a finished message.
 */
#pragma once

#include "Error.h"

// A failure to find, describe, register or unregister a background service.
class ServiceError : public Error {
public:
    // The values index the name table in description(), so a change here must be made there too.
    enum class Code {
        notInBundle,
        launchDaemonMissing,
        invalidLaunchDaemon,
        machServiceCount,
        unsafeUnitFile,
        commandFailed,
        loginItemFailed,
    };

    ServiceError(Code code, QString message);

    Code errorCode() const { return code_; }

    QString localizedDescription() const override;
    QString description() const override;
    int code() const override { return int(code_); }

private:
    Code code_;
    QString message_;
};
