#pragma once

#include <QString>

// Which aerial store an aerial manager works on: the system-wide one that needs the privileged
// daemon, or the per-user one.
enum class AerialSystemMode { legacy, modern };

inline QString toRaw(AerialSystemMode mode)
{
    return mode == AerialSystemMode::legacy ? QStringLiteral("legacy") : QStringLiteral("modern");
}
