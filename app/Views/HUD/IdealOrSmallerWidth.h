#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Lays its first child out at the child's own implicit size, top-left, and claims no more width than
// `maxWidth`, than it is offered, or than the child needs; what lies beyond is cut off.
class IdealOrSmallerWidth : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal maxWidth READ maxWidth WRITE setMaxWidth NOTIFY maxWidthChanged)
    Q_PROPERTY(qreal offeredWidth READ offeredWidth WRITE setOfferedWidth NOTIFY offeredWidthChanged)

public:
    explicit IdealOrSmallerWidth(QQuickItem* parent = nullptr);

    qreal maxWidth() const { return maxWidth_; }
    void setMaxWidth(qreal width);
    // The width the parent offers; infinite (the default) when it offers any.
    qreal offeredWidth() const { return offeredWidth_; }
    void setOfferedWidth(qreal width);

    // min(maxWidth, offered, the child's implicit width).
    static qreal fittingWidth(qreal maxWidth, qreal offered, qreal childWidth);

signals:
    void maxWidthChanged();
    void offeredWidthChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void watchChild();
    void relayout();

    qreal maxWidth_ = std::numeric_limits<qreal>::infinity();
    qreal offeredWidth_ = std::numeric_limits<qreal>::infinity();
    QPointer<QQuickItem> child_;
};
