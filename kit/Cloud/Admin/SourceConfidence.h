#pragma once

#include "RawEnumeration.h"

// Where the suggested metadata of an AI review comes from.
enum class SourceConfidence { fromPage, fromVision, inferred };
template <> struct EnumerationCases<SourceConfidence> {
    static constexpr std::array values{SourceConfidence::fromPage, SourceConfidence::fromVision,
                                       SourceConfidence::inferred};
};
QString toRaw(SourceConfidence confidence);
