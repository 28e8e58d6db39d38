#pragma once

#include <QString>

// The store layout an aerial manager works on.
enum class AerialSystemMode { legacy, modern };

inline QString toString(AerialSystemMode mode)
{
    return mode == AerialSystemMode::legacy ? QStringLiteral("legacy") : QStringLiteral("modern");
}
