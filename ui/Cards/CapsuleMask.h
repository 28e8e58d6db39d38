#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// A capsule filling a `width` × `height` box, as an item's containment mask: points inside the
// capsule count, the box's corners outside it do not.
class CapsuleMask : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal width MEMBER width_ NOTIFY changed)
    Q_PROPERTY(qreal height MEMBER height_ NOTIFY changed)

public:
    explicit CapsuleMask(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE bool contains(const QPointF& point) const;

signals:
    void changed();

private:
    qreal width_ = 0;
    qreal height_ = 0;
};
