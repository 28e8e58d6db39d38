#pragma once

#include "Error.h"

// The user-ID file of a migration could not be read: missing, not a regular file, too large or not UTF-8.
class UserProfileBulkMigrationError : public Error {
public:
    QString localizedDescription() const override { return QStringLiteral("Failed to read file"); }
    QString typeName() const override { return QStringLiteral("UserProfileBulkMigration"); }
    int code() const override { return 1; }
};
