#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

// The items marked as floating above card grids (a playback bar): while the pointer is over one, no
// card under it is promoted or clicked. Items are held weakly; main thread only.
class CardPromotionInteractionExclusionRegistry {
public:
    static CardPromotionInteractionExclusionRegistry& shared();

    void add(QQuickItem* item);
    void remove(QQuickItem* item);
    // Whether a marked item of `window` that is shown (with every ancestor) at an opacity above 0, and is
    // not empty, covers the point (window coordinates, minimum edges inside).
    bool contains(QPointF windowPoint, const QQuickWindow* window) const;

private:
    QList<QPointer<QQuickItem>> items_;
};
