#include "DiscoverHeroGeometry.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace {

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

} // namespace

double DiscoverHeroGeometry::spread(double width)
{
    width = finiteOrZero(width);
    return width > 0 ? std::clamp(width * 0.24, 180.0, 360.0) : 240.0;
}

double DiscoverHeroGeometry::bleed(double width)
{
    return 2 * std::max(spread(width), 180.0);
}

std::optional<int> DiscoverHeroGeometry::nearestPage(double position, int count)
{
    if (count <= 0) {
        return std::nullopt;
    }
    const double clamped = std::min(std::max(finiteOrZero(position), 0.0), double(count - 1));
    return std::clamp(int(std::round(clamped)), 0, count - 1);
}

QList<DiscoverHeroGeometry::Layer> DiscoverHeroGeometry::layers(int count, double fractionalPage,
                                                                double width)
{
    if (count <= 0) {
        return {};
    }
    const double s = spread(width);
    const double b = bleed(width);
    const double clamped = std::min(std::max(finiteOrZero(fractionalPage), 0.0), double(count - 1));
    const int base = std::clamp(int(std::floor(clamped)), 0, count - 1);
    const double fraction = clamped - std::floor(clamped);
    const bool hasNext = base + 1 < count;
    QList<Layer> result{{base, false, -b - fraction * s, hasNext ? 1 - fraction : 1.0, 0}};
    if (hasNext) {
        result.append({base + 1, true, s * (1 - fraction) - b, fraction, 1});
    }
    return result;
}

int DiscoverHeroGeometry::nearestPageIndex(double position, int count)
{
    return nearestPage(position, count).value_or(-1);
}

QVariantList DiscoverHeroGeometry::layerList(int count, double fractionalPage, double width)
{
    QVariantList list;
    for (const Layer& layer : layers(count, fractionalPage, width)) {
        list.append(QVariantMap{{QStringLiteral("page"), layer.page},
                                {QStringLiteral("isNext"), layer.isNext},
                                {QStringLiteral("offset"), layer.offset},
                                {QStringLiteral("opacity"), layer.opacity},
                                {QStringLiteral("z"), layer.z}});
    }
    return list;
}
