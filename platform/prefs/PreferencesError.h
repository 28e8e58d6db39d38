#pragma once

#include "Error.h"

// A preferences domain that cannot be opened, or a value that cannot be stored.
class PreferencesError : public Error {
public:
    enum class Kind { invalidDomain, reservedKey, unencodableValue, unwritable };

    PreferencesError(Kind kind, QString message);

    Kind kind() const { return kind_; }
    QString localizedDescription() const override;
    int code() const override;

private:
    Kind kind_;
    QString message_;
};
