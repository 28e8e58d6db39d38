#pragma once

#include <QAbstractAnimation>
#include <QtQml/qqmlregistration.h>

// A value pulled towards its target by a spring of unit mass: ω = 2π / response, stiffness ω²,
// damping 2ζω. Driven by Qt's animation timer; a new target keeps the current velocity, so a spring
// retargeted in flight bends smoothly. It settles, landing exactly on the target, once both the
// distance and the velocity (over one response) are within 0.1 % of the travel.
class DampedSpring : public QAbstractAnimation {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(double velocity READ velocity NOTIFY valueChanged)
    Q_PROPERTY(double response READ response WRITE setResponse NOTIFY parametersChanged)
    Q_PROPERTY(double dampingFraction READ dampingFraction WRITE setDampingFraction NOTIFY parametersChanged)
public:
    explicit DampedSpring(QObject* parent = nullptr);
    DampedSpring(double response, double dampingFraction, QObject* parent = nullptr);

    double value() const { return value_; }
    // Jumps there and stops.
    void setValue(double value);
    double target() const { return target_; }
    void setTarget(double target);
    double velocity() const { return velocity_; }
    double response() const { return response_; }
    void setResponse(double seconds);
    double dampingFraction() const { return dampingFraction_; }
    void setDampingFraction(double fraction);

    double angularFrequency() const;
    double stiffness() const;
    double damping() const;

    int duration() const override { return -1; }

signals:
    void valueChanged();
    void targetChanged();
    void parametersChanged();
    void settled();

protected:
    void updateCurrentTime(int currentTime) override;

private:
    void advance(double seconds);
    bool isSettled() const;

    double value_ = 0.0;
    double target_ = 0.0;
    double velocity_ = 0.0;
    double travel_ = 0.0;
    double response_ = 0.3;
    double dampingFraction_ = 0.7;
    int lastTime_ = 0;
};
