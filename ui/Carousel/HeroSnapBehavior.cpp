#include "HeroSnapBehavior.h"

#include <algorithm>
#include <cmath>
#include <limits>

HeroSnapBehavior HeroSnapBehavior::forCarouselWidth(double width, long long pageCount)
{
    const double pageWidth = std::max(1.0, 0.7 * width);
    return HeroSnapBehavior{pageWidth, pageCount, std::max(0.0, (width - pageWidth) / 2), 1.0 / 3.0};
}

double HeroSnapBehavior::updateTarget(double proposedX, double startX) const
{
    if (!(pageWidth > 0 && pageCount > 0)) {
        return proposedX;
    }
    const double last = double(pageCount - 1) * pageWidth;
    if (!(last > 0)) {
        return leadingPadding;
    }
    const auto clamp = [last](double value) { return value <= 0 ? 0.0 : std::min(last, value); };
    const double anchor = clamp(std::round(clamp(startX - leadingPadding) / pageWidth) * pageWidth);
    const double drag = clamp(proposedX - leadingPadding) - anchor;
    if (std::abs(drag) <= std::numeric_limits<double>::epsilon()) {
        return leadingPadding + anchor;
    }
    const double room = drag > 0 ? last - anchor : anchor;
    const double step = room <= pageWidth ? room : pageWidth;
    const double next = std::abs(drag) > thresholdRatio * step ? anchor + (drag > 0 ? pageWidth : -pageWidth)
                                                               : std::round(anchor / pageWidth) * pageWidth;
    return leadingPadding + clamp(next);
}
