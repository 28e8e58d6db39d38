#include "HeroPagingModel.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>

HeroPagingModel::HeroPagingModel(QObject* parent) : QObject(parent) {}

QList<HeroPagingModel::Entry> HeroPagingModel::entries(const Inputs& in)
{
    const double p = in.progressStride > 0 ? in.scrollOffset / in.progressStride : 0;
    const double r = p - in.currentIndex;
    const double a = std::min(1.0, std::abs(r));
    const double s = in.slideDistance;
    const double b = in.horizontalBleed;
    const auto make = [&](Slot slot, int index, double x, double overlayOpacity, int overlayZ) {
        const bool settled = index == in.settledIndex;
        return Entry{slot,
                     index,
                     x,
                     settled ? 1 - std::min(1.0, std::abs(p - index)) : 1.0,
                     settled ? 1 : 0,
                     overlayOpacity,
                     overlayZ};
    };
    QList<Entry> result;
    const double neighbourOverlay = std::max(0.0, 2 * a - 1);
    if (r > 0.001 && in.currentIndex + 1 < in.count) {
        result.append(make(Slot::next, in.currentIndex + 1, (1 - a) * s - b, neighbourOverlay, 0));
    }
    if (r < -0.001 && in.currentIndex > 0 && in.currentIndex - 1 < in.count) {
        result.append(make(Slot::previous, in.currentIndex - 1, -b - (1 - a) * s, neighbourOverlay, 0));
    }
    if (in.currentIndex >= 0 && in.currentIndex < in.count) {
        const double x = r >= 0 ? -std::min(1.0, r) * s - b : std::min(1.0, -r) * s - b;
        result.append(make(Slot::current, in.currentIndex, x, std::max(0.0, 1 - 4 * a), 1));
    }
    return result;
}

QVariantList HeroPagingModel::entryMaps() const
{
    QVariantList maps;
    for (const Entry& entry : entries({count_, currentIndex_, settledIndex_, scrollOffset_, progressStride_,
                                       slideDistance_, horizontalBleed_})) {
        const QString slot = entry.slot == Slot::next       ? QStringLiteral("next")
                             : entry.slot == Slot::previous ? QStringLiteral("previous")
                                                            : QStringLiteral("current");
        maps.append(QVariantMap{{QStringLiteral("slot"), slot},
                                {QStringLiteral("index"), entry.index},
                                {QStringLiteral("x"), entry.x},
                                {QStringLiteral("pageOpacity"), entry.pageOpacity},
                                {QStringLiteral("pageZ"), entry.pageZ},
                                {QStringLiteral("overlayOpacity"), entry.overlayOpacity},
                                {QStringLiteral("overlayZ"), entry.overlayZ}});
    }
    return maps;
}

double HeroPagingModel::vignetteLeadingWidth(double width, double leadingInset)
{
    const double edge = 0.42 * std::max(1.0, width);
    return std::max(1.0, edge + std::max(0.0, leadingInset));
}

double HeroPagingModel::vignetteLeadingSolidStop(double width, double leadingInset)
{
    const double inset = std::max(0.0, leadingInset);
    return std::min(0.95, std::max(0.001, inset / vignetteLeadingWidth(width, inset)));
}
