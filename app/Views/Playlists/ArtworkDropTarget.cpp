#include "ArtworkDropTarget.h"

#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace {

std::optional<QUrl> firstLocalFile(const QMimeData& data)
{
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            return url;
        }
    }
    return std::nullopt;
}

} // namespace

ArtworkDropTarget::ArtworkDropTarget(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setFlag(ItemAcceptsDrops);
}

void ArtworkDropTarget::setImage(const QImage& image)
{
    image_ = image;
    emit imageChanged();
    update();
}

void ArtworkDropTarget::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(cornerRadius_, radius)) {
        return;
    }
    cornerRadius_ = radius;
    emit cornerRadiusChanged();
    update();
}

void ArtworkDropTarget::paint(QPainter* painter)
{
    if (image_.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), height()), cornerRadius_, cornerRadius_);
    painter->setClipPath(clip);
    // Fill the square keeping the aspect ratio: the longer side overflows, centred.
    const QSizeF scaled = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    painter->drawImage(target, image_);
}

bool ArtworkDropTarget::accepts(const QMimeData& data)
{
    return data.hasImage() || firstLocalFile(data).has_value();
}

void ArtworkDropTarget::setDraggingOver(bool over)
{
    if (draggingOver_ != over) {
        draggingOver_ = over;
        emit draggingOverChanged();
    }
}

void ArtworkDropTarget::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData() || !accepts(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDraggingOver(true);
}

void ArtworkDropTarget::dragMoveEvent(QDragMoveEvent* event)
{
    // Every move is asked again; the item's default would refuse the drop half way.
    if (event->mimeData() && accepts(*event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ArtworkDropTarget::dragLeaveEvent(QDragLeaveEvent*)
{
    setDraggingOver(false);
}

void ArtworkDropTarget::dropEvent(QDropEvent* event)
{
    setDraggingOver(false);
    const QMimeData* data = event->mimeData();
    if (!data) {
        event->ignore();
        return;
    }
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull()) {
            event->acceptProposedAction();
            emit imageDropped(image);
            return;
        }
    }
    if (const std::optional<QUrl> file = firstLocalFile(*data)) {
        event->acceptProposedAction();
        emit fileDropped(*file);
        return;
    }
    event->ignore();
}
