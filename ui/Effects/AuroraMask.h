#pragma once

#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// The aurora's elliptical mask: a radial fade from white to clear about a centre that skips a leading
// inset, stretched by `stretchWidth` and `stretchHeight`, at opacity `intensity`.
class AuroraMask : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal leadingInset MEMBER leadingInset_ NOTIFY maskChanged)
    Q_PROPERTY(qreal intensity MEMBER intensity_ NOTIFY maskChanged)
    Q_PROPERTY(qreal stretchWidth MEMBER stretchWidth_ NOTIFY maskChanged)
    Q_PROPERTY(qreal stretchHeight MEMBER stretchHeight_ NOTIFY maskChanged)
    Q_PROPERTY(qreal verticalOffset MEMBER verticalOffset_ NOTIFY maskChanged)
    Q_PROPERTY(qreal feather MEMBER feather_ NOTIFY maskChanged)

public:
    struct Geometry {
        QPointF centre;
        // Before the stretch.
        qreal radius = 0;
        qreal horizontalRadius = 0;
        qreal verticalRadius = 0;
    };

    explicit AuroraMask(QQuickItem* parent = nullptr);

    static Geometry geometry(const QSizeF& size, qreal leadingInset, qreal stretchWidth, qreal stretchHeight,
                             qreal verticalOffset, qreal feather);
    // The mask's opacity at a point, as painted (the fade's stops linearly between).
    static qreal opacityAt(const QPointF& point, const QSizeF& size, qreal leadingInset, qreal intensity,
                           qreal stretchWidth, qreal stretchHeight, qreal verticalOffset, qreal feather);

    void paint(QPainter* painter) override;

signals:
    void maskChanged();

private:
    qreal leadingInset_ = 0;
    qreal intensity_ = 1;
    qreal stretchWidth_ = 1;
    qreal stretchHeight_ = 1;
    qreal verticalOffset_ = 0;
    qreal feather_ = 0.5;
};
