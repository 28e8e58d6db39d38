#include "IdealOrSmallerWidth.h"

#include <algorithm>

IdealOrSmallerWidth::IdealOrSmallerWidth(QQuickItem* parent) : QQuickItem(parent)
{
    setClip(true);
}

void IdealOrSmallerWidth::setMaxWidth(qreal width)
{
    if (maxWidth_ != width) {
        maxWidth_ = width;
        emit maxWidthChanged();
        relayout();
    }
}

void IdealOrSmallerWidth::setOfferedWidth(qreal width)
{
    if (offeredWidth_ != width) {
        offeredWidth_ = width;
        emit offeredWidthChanged();
        relayout();
    }
}

qreal IdealOrSmallerWidth::fittingWidth(qreal maxWidth, qreal offered, qreal childWidth)
{
    return std::min({maxWidth, offered, childWidth});
}

void IdealOrSmallerWidth::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) {
        watchChild();
    }
}

void IdealOrSmallerWidth::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.height() != oldGeometry.height()) {
        relayout();
    }
}

void IdealOrSmallerWidth::watchChild()
{
    QQuickItem* first = childItems().isEmpty() ? nullptr : childItems().first();
    if (first == child_) {
        return;
    }
    if (child_) {
        disconnect(child_, nullptr, this, nullptr);
    }
    child_ = first;
    if (child_) {
        connect(child_, &QQuickItem::implicitWidthChanged, this, &IdealOrSmallerWidth::relayout);
        connect(child_, &QQuickItem::implicitHeightChanged, this, &IdealOrSmallerWidth::relayout);
    }
    relayout();
}

void IdealOrSmallerWidth::relayout()
{
    if (!child_) {
        setImplicitSize(0, 0);
        return;
    }
    const qreal childWidth = child_->implicitWidth();
    setImplicitSize(fittingWidth(maxWidth_, offeredWidth_, childWidth), child_->implicitHeight());
    child_->setPosition(QPointF(0, 0));
    child_->setSize(QSizeF(childWidth, height() > 0 ? height() : child_->implicitHeight()));
}
