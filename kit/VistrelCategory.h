#pragma once

#include "RawEnumeration.h"

// The twelve vistrel categories. The raw value is also the category's identifier (`id`), and the
// `identifier` of a "Category" record.
enum class VistrelCategory {
    abstract,
    anime,
    gaming,
    fantasy,
    moviesTv,
    music,
    scifi,
    animals,
    landscape,
    sports,
    technology,
    other
};

template <> struct EnumerationCases<VistrelCategory> {
    static constexpr std::array values{
        VistrelCategory::abstract, VistrelCategory::anime,      VistrelCategory::gaming,
        VistrelCategory::fantasy,  VistrelCategory::moviesTv,   VistrelCategory::music,
        VistrelCategory::scifi,    VistrelCategory::animals,    VistrelCategory::landscape,
        VistrelCategory::sports,   VistrelCategory::technology, VistrelCategory::other};
};

QString toRaw(VistrelCategory category);
QString title(VistrelCategory category);
QString symbol(VistrelCategory category);
QString details(VistrelCategory category);
