#pragma once

#include <QColor>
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
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY maskChanged)
    Q_PROPERTY(qreal saturation MEMBER saturation_ NOTIFY maskChanged)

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

    // `color` with its components moved from their Rec. 709 luma by `saturation` (above 1 strengthens
    // them), kept within 0 and 1, its alpha kept: what the saturation shader does to a flat colour.
    static QColor saturated(const QColor& color, qreal saturation);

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
    QColor color_ = Qt::white;
    qreal saturation_ = 1;
};
