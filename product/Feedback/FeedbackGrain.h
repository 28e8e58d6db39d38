#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The board band's grain: one monochrome noise square of `side` pixels repeated over the item. Draws
// nothing where the noise cannot be made.
class FeedbackGrain : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal side READ side WRITE setSide NOTIFY sideChanged)

public:
    explicit FeedbackGrain(QQuickItem* parent = nullptr);

    qreal side() const { return side_; }
    void setSide(qreal side);
    void paint(QPainter* painter) override;

signals:
    void sideChanged();

private:
    qreal side_ = 128;
    QImage tile_;
};
