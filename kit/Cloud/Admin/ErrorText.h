#pragma once

#include "Error.h"

#include <QString>
#include <exception>

// The text the administration jobs print and report for an error: its localised description.
inline QString errorText(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const Error*>(&error)) {
        return ours->localizedDescription();
    }
    return QString::fromLocal8Bit(error.what());
}
