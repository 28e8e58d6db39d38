#pragma once

#include "CardPromotionKey.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QVariant>
#include <optional>

// A card's live source: its frame in host coordinates and the payload the promoted copy is drawn from.
struct CardPromotionResolvedSource {
    QRectF frame;
    QVariant payload;
};

// One card the host draws above its content.
struct CardPromotionRenderedSource {
    CardPromotionKey id;
    // What to draw with when the host has no live source for `id`.
    std::optional<CardPromotionResolvedSource> fallbackSource;
    std::optional<QPointF> hoverLocation;
    bool transformIsActive = false;
};

// What the host draws: the exiting copies first, the active card (an invalid key when none) last.
struct CardPromotionCoordinatorSnapshot {
    CardPromotionKey activeID;
    QList<CardPromotionRenderedSource> rendered;
};
