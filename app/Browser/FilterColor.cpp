#include "FilterColor.h"

namespace {

constexpr const char* raws[] = {"red",    "orange", "yellow", "green", "teal", "blue",
                                "purple", "pink",   "brown",  "black", "white"};
static_assert(std::size(raws) == EnumerationCases<FilterColor>::values.size());

} // namespace

QString toRaw(FilterColor color)
{
    return QString::fromLatin1(raws[int(color)]);
}
