#include "CardPromotionRenderSignature.h"

#include <algorithm>
#include <cmath>

CardPromotionSourceFrameSignature::CardPromotionSourceFrameSignature(const CardPromotionKey& id,
                                                                     const QRectF& frame)
    : id(id), minX(CardPromotionRenderSignature::halfPoints(frame.x())),
      minY(CardPromotionRenderSignature::halfPoints(frame.y())),
      width(CardPromotionRenderSignature::halfPoints(frame.width())),
      height(CardPromotionRenderSignature::halfPoints(frame.height()))
{
}

CardPromotionRenderSignature::CardPromotionRenderSignature(const CardPromotionRenderedSource& rendered)
    : id(rendered.id), transformIsActive(rendered.transformIsActive)
{
    if (rendered.fallbackSource) {
        fallbackFrame.emplace(rendered.id, rendered.fallbackSource->frame);
    }
    if (rendered.hoverLocation) {
        hoverX = halfPoints(rendered.hoverLocation->x());
        hoverY = halfPoints(rendered.hoverLocation->y());
    }
}

qint64 CardPromotionRenderSignature::halfPoints(qreal value)
{
    const double doubled = std::round(double(value) * 2);
    if (!std::isfinite(doubled)) {
        return 0;
    }
    // Well inside the range of qint64, so the conversion is defined.
    constexpr double limit = 9.0e18;
    return qint64(std::clamp(doubled, -limit, limit));
}
