#pragma once

#include "RawEnumeration.h"

// The Library page's section selector.
enum class LibrarySection { all, favorites };

template <> struct EnumerationCases<LibrarySection> {
    static constexpr std::array values{LibrarySection::all, LibrarySection::favorites};
};

// "All", "Favorites".
QString toRaw(LibrarySection section);
