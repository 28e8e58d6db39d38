#pragma once

#include "Error.h"

// A failure of the profile manager's own checks, in the domain "ProfileManager".
class ProfileManagerError : public Error {
public:
    enum Code { avatarNotCreated = -1, invalidWebsite = -2 };

    ProfileManagerError(Code code, QString message) : code_(code), message_(std::move(message)) {}

    QString localizedDescription() const override { return message_; }
    QString typeName() const override { return QStringLiteral("ProfileManager"); }
    int code() const override { return code_; }

private:
    Code code_;
    QString message_;
};
