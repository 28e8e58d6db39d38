#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The artwork well: paints `image` filling a rounded square (the overflow cut off) and takes drops of
// image data, else of the first local file among the dropped URLs. Other drops (remote URLs, text) are
// refused.
class ArtworkDropTarget : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(bool draggingOver READ isDraggingOver NOTIFY draggingOverChanged)

public:
    explicit ArtworkDropTarget(QQuickItem* parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage& image);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    bool isDraggingOver() const { return draggingOver_; }

    void paint(QPainter* painter) override;

    // What a drop would hand on: image data first, else the first local file.
    static bool accepts(const QMimeData& data);

signals:
    void imageChanged();
    void cornerRadiusChanged();
    void draggingOverChanged();
    void imageDropped(const QImage& image);
    void fileDropped(const QUrl& url);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDraggingOver(bool over);

    QImage image_;
    qreal cornerRadius_ = 12;
    bool draggingOver_ = false;
};
