#pragma once

#include "Error.h"

#include <QString>
#include <exception>

// An error's two texts: what the user reads, and the plain form written to logs and standard output.
inline QString localizedDescription(const std::exception& error)
{
    if (const auto* known = dynamic_cast<const Error*>(&error)) {
        return known->localizedDescription();
    }
    return QString::fromUtf8(error.what());
}

inline QString description(const std::exception& error)
{
    if (const auto* known = dynamic_cast<const Error*>(&error)) {
        return known->description();
    }
    return QString::fromUtf8(error.what());
}
