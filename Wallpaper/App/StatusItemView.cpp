#include "StatusItemView.h"

#include <QPainter>
#include <QPainterPath>

bool StatusItemView::setPlaybackState(PlaybackState state)
{
    if (state == playbackState_) {
        return false;
    }
    playbackState_ = state;
    return true;
}

QString StatusItemView::symbolName() const
{
    return playbackState_ == PlaybackState::playing ? QStringLiteral("drop.fill") : QStringLiteral("drop");
}

QIcon StatusItemView::icon() const
{
    QIcon icon;
    for (const int size : {16, 22, 32, 48}) {
        icon.addPixmap(QPixmap::fromImage(render(playbackState_, size)));
    }
    return icon;
}

QImage StatusItemView::render(PlaybackState state, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // A drop: a point at the top, a round belly below.
    const double s = size;
    const QRectF belly(s * 0.22, s * 0.38, s * 0.56, s * 0.56);
    QPainterPath path;
    path.moveTo(s * 0.5, s * 0.06);
    path.cubicTo(s * 0.58, s * 0.2, s * 0.78, s * 0.42, s * 0.78, s * 0.66);
    path.arcTo(belly, 0, -180);
    path.cubicTo(s * 0.22, s * 0.42, s * 0.42, s * 0.2, s * 0.5, s * 0.06);
    path.closeSubpath();

    const QColor ink(Qt::white);
    if (state == PlaybackState::playing) {
        painter.fillPath(path, ink);
    } else {
        painter.setPen(QPen(ink, std::max(1.0, s / 14.0)));
        painter.drawPath(path);
    }
    return image;
}
