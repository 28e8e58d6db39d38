#include "BrowseSortOption.h"

namespace {

constexpr const char* raws[] = {"Most Recent", "Most Popular (All Time)", "Most Popular (This Week)",
                                "Most Popular (This Month)"};
static_assert(std::size(raws) == EnumerationCases<BrowseSortOption>::values.size());

} // namespace

QString toRaw(BrowseSortOption option)
{
    return QString::fromLatin1(raws[int(option)]);
}
