#include "NSBackgroundView.h"

#include <QPainter>
#include <QPainterPath>

NSBackgroundView::NSBackgroundView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setClip(true);
}

void NSBackgroundView::setCornerRadius(qreal radius)
{
    cornerRadius_ = radius;
    setOpaquePainting(isOpaque());
    roundVisualEffectView();
}

void NSBackgroundView::setLayerBacked(bool layerBacked)
{
    layerBacked_ = layerBacked;
    roundVisualEffectView();
}

void NSBackgroundView::setVisualEffectView(QQuickItem* view)
{
    visualEffectView_ = view;
    roundVisualEffectView();
}

// The material cuts all four corners on a circular curve: it has no per-corner mask.
void NSBackgroundView::roundVisualEffectView()
{
    if (layerBacked_ && visualEffectView_) {
        visualEffectView_->setProperty("cornerRadius", cornerRadius_);
    }
}

void NSBackgroundView::setBackgroundColor(const QColor& color)
{
    backgroundColor_ = color;
    setOpaquePainting(isOpaque());
    emit backgroundColorChanged();
    update();
}

bool NSBackgroundView::isOpaque() const
{
    return cornerRadius_ == 0 && backgroundColor_.isValid() && backgroundColor_.alpha() == 255;
}

QColor NSBackgroundView::fillColor() const
{
    return backgroundColorProvider_ ? backgroundColorProvider_() : backgroundColor_;
}

QPainterPath NSBackgroundView::outline(const QRectF& rect, qreal radius, Corners corners)
{
    const qreal r = std::min({radius, rect.width() / 2, rect.height() / 2});
    const auto rounded = [&](Corner corner) { return corners.testFlag(corner) ? r : 0.0; };
    const qreal topLeft = rounded(MinXMinYCorner);
    const qreal topRight = rounded(MaxXMinYCorner);
    const qreal bottomLeft = rounded(MinXMaxYCorner);
    const qreal bottomRight = rounded(MaxXMaxYCorner);
    QPainterPath path;
    path.moveTo(rect.left() + topLeft, rect.top());
    path.lineTo(rect.right() - topRight, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * topRight, rect.top(), 2 * topRight, 2 * topRight), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - bottomRight);
    path.arcTo(QRectF(rect.right() - 2 * bottomRight, rect.bottom() - 2 * bottomRight, 2 * bottomRight,
                      2 * bottomRight),
               0, -90);
    path.lineTo(rect.left() + bottomLeft, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270, -90);
    path.lineTo(rect.left(), rect.top() + topLeft);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * topLeft, 2 * topLeft), 180, -90);
    path.closeSubpath();
    return path;
}

void NSBackgroundView::paint(QPainter* painter)
{
    const QRectF bounds(QPointF(0, 0), size());
    const QColor fill = fillColor();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!layerBacked_) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill.isValid() ? fill : QColor(Qt::transparent));
        painter->drawRoundedRect(bounds, cornerRadius_, cornerRadius_);
        return;
    }
    const Corners corners = roundedCorners_;
    if (fill.isValid()) {
        painter->fillPath(outline(bounds, cornerRadius_, corners), fill);
    }
    if (borderWidth_ > 0 && borderColor_.isValid()) {
        const qreal half = borderWidth_ / 2;
        painter->setPen(QPen(borderColor_, borderWidth_));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(
            outline(bounds.adjusted(half, half, -half, -half), std::max(0.0, cornerRadius_ - half), corners));
    }
}
