#include "ArrangingItem.h"

ArrangingItem::ArrangingItem(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void ArrangingItem::updatePolish()
{
    QList<QQuickItem*> visible;
    for (QQuickItem* child : childItems()) {
        // A Repeater is how children arrive, not one of them.
        if (child->isVisible() && !child->inherits("QQuickRepeater")) {
            visible.append(child);
        }
    }
    arrange(visible);
}

void ArrangingItem::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemChildAddedChange) {
        QQuickItem* child = data.item;
        connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
}

void ArrangingItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) {
        polish();
    }
}
