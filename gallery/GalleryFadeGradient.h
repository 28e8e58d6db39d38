#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// One of the view library's two fades as a radial gradient filling the item, for the gradient page.
class GalleryFadeGradient : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fromColor MEMBER fromColor_ NOTIFY gradientChanged)
    Q_PROPERTY(QColor toColor MEMBER toColor_ NOTIFY gradientChanged)
    Q_PROPERTY(bool smooth MEMBER smooth_ NOTIFY gradientChanged)

public:
    explicit GalleryFadeGradient(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

signals:
    void gradientChanged();

private:
    QColor fromColor_ = Qt::white;
    QColor toColor_ = Qt::transparent;
    bool smooth_ = false;
};
