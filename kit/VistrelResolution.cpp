#include "VistrelResolution.h"

#include <algorithm>

namespace {

struct Texts {
    const char* raw;
    const char* subtitle;
    const char* symbol;
};

constexpr Texts texts[] = {
    {"HD", "1080p and below (1920×1080)", "rectangle.fill"},
    {"QHD", "1440p Quad HD (2560×1440)", "rectangle.portrait.fill"},
    {"4K", "4K Ultra HD (3840×2160)", "4k.tv"},
    {"5K+", "5K and above (5120×2880+)", "display"},
};
static_assert(std::size(texts) == EnumerationCases<VistrelResolution>::values.size());

constexpr qint64 heightStep = 720;

} // namespace

QString toRaw(VistrelResolution resolution)
{
    return QString::fromUtf8(texts[int(resolution)].raw);
}

QString title(VistrelResolution resolution)
{
    return toRaw(resolution);
}

QString subtitle(VistrelResolution resolution)
{
    return QString::fromUtf8(texts[int(resolution)].subtitle);
}

QString symbol(VistrelResolution resolution)
{
    return QString::fromUtf8(texts[int(resolution)].symbol);
}

int sortIndex(VistrelResolution resolution)
{
    return int(resolution);
}

QSize minimumSize(VistrelResolution resolution)
{
    return QSize(1280, int(heightStep)) * (sortIndex(resolution) + 1);
}

bool isSatisfied(VistrelResolution resolution, qint64 width, qint64 height)
{
    return std::min(width, height) >= heightStep * (sortIndex(resolution) + 1);
}

std::optional<VistrelResolution> resolutionForSize(qint64 width, qint64 height)
{
    const qint64 side = std::min(width, height);
    if (side < heightStep) {
        return std::nullopt;
    }
    const qint64 index = std::min<qint64>(side / heightStep - 1, sortIndex(VistrelResolution::fiveKPlus));
    return VistrelResolution(index);
}
