#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Where views come from and go to in the toolkit's transitions.
class TransitionRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal slideDistance READ slideDistance CONSTANT)
    Q_PROPERTY(qreal defaultBlurRadius READ defaultBlurRadius CONSTANT)

public:
    enum Edge { Top, Bottom, Leading, Trailing };
    Q_ENUM(Edge)

    using QObject::QObject;

    static qreal slideDistance() { return 400; }
    static qreal defaultBlurRadius() { return 10; }

    // Top and bottom, leading and trailing swap.
    Q_INVOKABLE static int opposite(int edge);
    // Where a view of `size` sits just beyond the edge.
    Q_INVOKABLE static QPointF offset(int edge, QSizeF size);
    // A slide moves by `width` to the right going forward, to the left going back.
    Q_INVOKABLE static qreal slideOffset(qreal width, bool forward) { return forward ? width : -width; }
};
