#pragma once

#include "TimingCurves.h"

#include <QEasingCurve>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The shared animation constants: durations in milliseconds, the ease-in-out curve and the two springs.
class Animations : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int shortDuration READ shortDuration CONSTANT)
    Q_PROPERTY(int standardDuration READ standardDuration CONSTANT)
    Q_PROPERTY(int longDuration READ longDuration CONSTANT)
    Q_PROPERTY(int quickDuration READ quickDuration CONSTANT)
    Q_PROPERTY(int briefDuration READ briefDuration CONSTANT)
    Q_PROPERTY(QEasingCurve easeInOut READ easeInOut CONSTANT)
    Q_PROPERTY(QVariantList easeInOutBezier READ easeInOutBezier CONSTANT)
    Q_PROPERTY(QVariantList easeInBezier READ easeInBezier CONSTANT)
    Q_PROPERTY(double standardSpringResponse READ standardSpringResponse CONSTANT)
    Q_PROPERTY(double standardSpringDamping READ standardSpringDamping CONSTANT)
    Q_PROPERTY(double snappySpringResponse READ snappySpringResponse CONSTANT)
    Q_PROPERTY(double snappySpringDamping READ snappySpringDamping CONSTANT)
public:
    static constexpr int shortMilliseconds = 150;
    static constexpr int standardMilliseconds = 200;
    static constexpr int longMilliseconds = 400;
    static constexpr int quickMilliseconds = 150;
    static constexpr int briefMilliseconds = 100;

    struct Spring {
        double response;
        double dampingFraction;
    };
    static constexpr Spring standardSpring{0.3, 0.7};
    static constexpr Spring snappySpring{0.2, 0.9};

    explicit Animations(QObject* parent = nullptr) : QObject(parent) {}

    int shortDuration() const { return shortMilliseconds; }
    int standardDuration() const { return standardMilliseconds; }
    int longDuration() const { return longMilliseconds; }
    int quickDuration() const { return quickMilliseconds; }
    int briefDuration() const { return briefMilliseconds; }
    QEasingCurve easeInOut() const { return TimingCurves::easeInEaseOut(); }
    // For QML's easing.bezierCurve.
    QVariantList easeInOutBezier() const { return {0.42, 0.0, 0.58, 1.0, 1.0, 1.0}; }
    QVariantList easeInBezier() const { return {0.42, 0.0, 1.0, 1.0, 1.0, 1.0}; }
    double standardSpringResponse() const { return standardSpring.response; }
    double standardSpringDamping() const { return standardSpring.dampingFraction; }
    double snappySpringResponse() const { return snappySpring.response; }
    double snappySpringDamping() const { return snappySpring.dampingFraction; }
};
