#include "CardPromotionInteractionExclusionRegistry.h"

#include "GeometryExtensions.h"

namespace {

qreal effectiveOpacity(const QQuickItem& item)
{
    qreal opacity = 1;
    for (const QQuickItem* at = &item; at && opacity > 0; at = at->parentItem()) {
        opacity *= at->opacity();
    }
    return opacity;
}

} // namespace

CardPromotionInteractionExclusionRegistry& CardPromotionInteractionExclusionRegistry::shared()
{
    static CardPromotionInteractionExclusionRegistry registry;
    return registry;
}

void CardPromotionInteractionExclusionRegistry::add(QQuickItem* item)
{
    items_.removeAll(nullptr);
    if (!items_.contains(item)) {
        items_.append(item);
    }
}

void CardPromotionInteractionExclusionRegistry::remove(QQuickItem* item)
{
    items_.removeAll(item);
    items_.removeAll(nullptr);
}

bool CardPromotionInteractionExclusionRegistry::contains(QPointF windowPoint,
                                                         const QQuickWindow* window) const
{
    for (const QPointer<QQuickItem>& item : items_) {
        if (!item || item->window() != window || !item->isVisible() || effectiveOpacity(*item) <= 0 ||
            item->width() <= 0 || item->height() <= 0) {
            continue;
        }
        const QRectF bounds = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (GeometryExtensions::containsHalfOpen(bounds, windowPoint)) {
            return true;
        }
    }
    return false;
}
