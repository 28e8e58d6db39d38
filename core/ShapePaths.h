#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Outlines for QtQuick.Shapes, as SVG path text.
class ShapePaths : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // A rectangle with every corner rounded by `radius` (at most half the shorter side).
    Q_INVOKABLE static QString roundedRect(qreal x, qreal y, qreal width, qreal height, qreal radius);
    // The rectangle a stroke of `lineWidth` runs along: the edge itself when centred, the edge moved in by
    // half the width when inside.
    Q_INVOKABLE static QRectF strokeRect(qreal width, qreal height, qreal lineWidth, bool inside);
};
