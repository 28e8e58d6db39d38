#pragma once

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Draws a picture pixel for pixel at the item's top-left corner, premultiplied alpha blended over what
// lies beneath. For pictures made in C++ (no URL to load them from).
class StillPictureItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage picture READ picture WRITE setPicture NOTIFY pictureChanged)

public:
    explicit StillPictureItem(QQuickItem* parent = nullptr);

    QImage picture() const { return picture_; }
    void setPicture(const QImage& picture);

signals:
    void pictureChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

private:
    QImage picture_;
    bool changed_ = false;
};
