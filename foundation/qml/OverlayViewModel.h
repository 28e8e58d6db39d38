#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The state behind OverlayView: whether the card is shown as visible (false until the view appears,
// which plays the entrance again after every disappearance) and the close button's request to be
// dismissed. The view never removes itself; whoever shows it handles `dismiss`. A close press opens a
// dismissal of `dismissalDuration` ms on the `dismissalEasing` curve, `dismissing` while it lasts: the
// caller animates the removal that `dismiss` causes with that curve.
class OverlayViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        bool showCloseButton READ showCloseButton WRITE setShowCloseButton NOTIFY showCloseButtonChanged)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY isVisibleChanged)
    Q_PROPERTY(bool dismissing READ dismissing NOTIFY dismissingChanged)
    Q_PROPERTY(int dismissalDuration READ dismissalDuration CONSTANT)
    Q_PROPERTY(int dismissalEasing READ dismissalEasing CONSTANT)

public:
    explicit OverlayViewModel(QObject* parent = nullptr);

    bool showCloseButton() const { return showCloseButton_; }
    void setShowCloseButton(bool show);
    bool isVisible() const { return isVisible_; }
    bool dismissing() const { return dismissalTimer_.isActive(); }
    static constexpr int dismissalDuration() { return 300; }
    // An ease-in-out curve, as a QEasingCurve::Type for an animation's easing.type.
    static constexpr int dismissalEasing() { return QEasingCurve::InOutQuad; }

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // The close button's action: asks for dismissal once per press, inside a new dismissal, and leaves
    // the visible state alone.
    Q_INVOKABLE void close();

signals:
    void showCloseButtonChanged();
    void isVisibleChanged();
    void dismissingChanged();
    void dismiss();

private:
    void setVisible(bool visible);

    bool showCloseButton_ = false;
    bool isVisible_ = false;
    QTimer dismissalTimer_;
};
