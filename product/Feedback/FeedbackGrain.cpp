#include "FeedbackGrain.h"

#include "ImageExtensions.h"

#include <QPainter>

FeedbackGrain::FeedbackGrain(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    tile_ = ImageExtensions::monochromeNoise(side_).value_or(QImage());
}

void FeedbackGrain::setSide(qreal side)
{
    if (qFuzzyCompare(side, side_)) {
        return;
    }
    side_ = side;
    tile_ = ImageExtensions::monochromeNoise(side_).value_or(QImage());
    update();
    emit sideChanged();
}

void FeedbackGrain::paint(QPainter* painter)
{
    if (!tile_.isNull()) {
        painter->drawTiledPixmap(boundingRect(), QPixmap::fromImage(tile_));
    }
}
