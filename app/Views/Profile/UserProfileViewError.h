#pragma once

#include "Error.h"

// A failure of the profile page's own steps, in the domain "UserProfileView".
class UserProfileViewError : public Error {
public:
    enum Code { noStatsPeriodFound = -1 };

    explicit UserProfileViewError(Code code) : code_(code) {}

    QString localizedDescription() const override { return QStringLiteral("No stats period found"); }
    QString typeName() const override { return QStringLiteral("UserProfileView"); }
    int code() const override { return code_; }
    // A domain error prints as the platform's error object.
    QString description() const override { return platformDescription(); }

private:
    Code code_;
};
