#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// Where the shimmer's gradient runs, in the content's unit space (0,0 top-left, y down): before the sweep
// the band lies wholly outside the starting corner, after it wholly outside the opposite one; mirrored
// from right to left.
class ShimmerGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShimmerGeometry(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QPointF startPoint(bool initial, bool rightToLeft, double bandWidth);
    Q_INVOKABLE static QPointF endPoint(bool initial, bool rightToLeft, double bandWidth);
};
