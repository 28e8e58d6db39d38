#pragma once

#include "DaemonStatus.h"
#include "Error.h"

#include <exception>
#include <optional>

// A reinstall that did not end connected or waiting for approval.
class DaemonInstallError : public Error {
public:
    // installFailed(status:registrationError:)
    DaemonInstallError(DaemonStatus status, std::optional<QString> registrationError);
    // Keeps the localized description of the registration's error.
    static std::optional<QString> describe(const std::exception& registrationError);

    DaemonStatus status() const { return status_; }
    std::optional<QString> registrationError() const { return registrationError_; }

    QString localizedDescription() const override;
    QString description() const override;

private:
    DaemonStatus status_;
    std::optional<QString> registrationError_;
};
