#pragma once

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// An image scaled to fill a frame, aspect ratio kept: the part of the image that shows, in the image's
// unit space (offset and size), centred. An empty image or frame shows the whole image.
class ImageFill : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ImageFill(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QRectF crop(const QSizeF& image, const QSizeF& frame);
    // The size an image is drawn at to cover a container at least `minimumHeight` tall: aspect kept,
    // covering the container's width and the larger of its height and `minimumHeight`; a square of the
    // largest of the three for an image without height.
    Q_INVOKABLE static QSizeF coverSize(const QSizeF& image, const QSizeF& container, double minimumHeight);
};
