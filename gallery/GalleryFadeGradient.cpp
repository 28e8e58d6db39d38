#include "GalleryFadeGradient.h"

#include "FadeGradients.h"

#include <QPainter>
#include <QRadialGradient>

GalleryFadeGradient::GalleryFadeGradient(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    connect(this, &GalleryFadeGradient::gradientChanged, this, [this] { update(); });
}

void GalleryFadeGradient::paint(QPainter* painter)
{
    const QRectF bounds = boundingRect();
    QRadialGradient gradient(bounds.center(), std::min(bounds.width(), bounds.height()) / 2);
    gradient.setStops(smooth_ ? FadeGradients::makeSmoothFadeGradient(fromColor_, toColor_)
                              : FadeGradients::makeFadeGradient(fromColor_, toColor_));
    painter->fillRect(bounds, gradient);
}
