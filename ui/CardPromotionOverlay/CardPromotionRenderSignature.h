#pragma once

#include "CardPromotionCoordinatorSnapshot.h"

#include <optional>

// A card's frame at half-point resolution.
struct CardPromotionSourceFrameSignature {
    CardPromotionSourceFrameSignature(const CardPromotionKey& id, const QRectF& frame);

    CardPromotionKey id;
    qint64 minX = 0;
    qint64 minY = 0;
    qint64 width = 0;
    qint64 height = 0;
    bool operator==(const CardPromotionSourceFrameSignature&) const = default;
};

// What of a rendered entry is visible, at half-point resolution, so that publishing can skip a
// snapshot that would draw the same.
struct CardPromotionRenderSignature {
    explicit CardPromotionRenderSignature(const CardPromotionRenderedSource& rendered);

    // A length in half points, rounded half away from zero; a value that is not finite counts as 0.
    static qint64 halfPoints(qreal value);

    CardPromotionKey id;
    std::optional<CardPromotionSourceFrameSignature> fallbackFrame;
    std::optional<qint64> hoverX;
    std::optional<qint64> hoverY;
    bool transformIsActive = false;
    bool operator==(const CardPromotionRenderSignature&) const = default;
};
