/*
 * Applies the shared grid arithmetic to real child items and reports the resulting height as its
 * own implicit height.
 */
#include "UnifiedLayout.h"

UnifiedLayout::UnifiedLayout(QQuickItem* parent) : ArrangingItem(parent)
{
    // The properties are written as members without setters, so their common notify signal
    // requests the polish.
    connect(this, &UnifiedLayout::inputsChanged, this, &QQuickItem::polish);
}

void UnifiedLayout::arrange(const QList<QQuickItem*>& children)
{
    const QList<QRectF> frames =
        CollectionGridLayout::frames(int(children.size()), layout_, width(), minItemWidth_, spacing_);
    for (int i = 0; i < int(children.size()); ++i) {
        children[i]->setPosition(frames[i].topLeft());
        children[i]->setSize(frames[i].size());
    }
    setImplicitHeight(CollectionGridLayout::height(frames));
}
