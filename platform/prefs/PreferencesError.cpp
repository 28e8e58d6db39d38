#include "PreferencesError.h"

PreferencesError::PreferencesError(Kind kind, QString message) : kind_(kind), message_(std::move(message)) {}

QString PreferencesError::localizedDescription() const
{
    return message_;
}

int PreferencesError::code() const
{
    return int(kind_);
}
