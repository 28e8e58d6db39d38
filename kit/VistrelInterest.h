#pragma once

#include "RawEnumeration.h"

// The style interests a user picks; records store them as lists of raw strings.
enum class VistrelInterest { cute, anime, gaming, fantasy, scifi, nature, abstract, technology };

template <> struct EnumerationCases<VistrelInterest> {
    static constexpr std::array values{VistrelInterest::cute,     VistrelInterest::anime,
                                       VistrelInterest::gaming,   VistrelInterest::fantasy,
                                       VistrelInterest::scifi,    VistrelInterest::nature,
                                       VistrelInterest::abstract, VistrelInterest::technology};
};

// The raw value of `scifi` is "sci-fi".
QString toRaw(VistrelInterest interest);
QString title(VistrelInterest interest);
QString symbol(VistrelInterest interest);
QString subtitle(VistrelInterest interest);
