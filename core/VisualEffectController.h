#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

// What VisualEffectView draws for its four values: a blurred, tinted copy of the backdrop within the
// window, or the desktop blurred behind a transparent window where the compositor offers that. An
// inactive material, and one behind a window without compositor, is a flat tint.
class VisualEffectController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool windowActive READ windowActive WRITE setWindowActive NOTIFY applied)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY applied)
    Q_PROPERTY(int material READ material NOTIFY applied)
    Q_PROPERTY(int blendingMode READ blendingMode NOTIFY applied)
    Q_PROPERTY(int materialState READ materialState NOTIFY applied)
    Q_PROPERTY(bool emphasized READ emphasized NOTIFY applied)
    Q_PROPERTY(qreal blurRadius READ blurRadius NOTIFY applied)
    Q_PROPERTY(int blurLevel READ blurLevel NOTIFY applied)
    Q_PROPERTY(QColor tintColor READ tintColor NOTIFY applied)
    Q_PROPERTY(bool showsBlur READ showsBlur NOTIFY applied)
    Q_PROPERTY(bool blursBehindWindow READ blursBehindWindow NOTIFY applied)
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QQuickItem* backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)
    Q_PROPERTY(QRectF backdropRect READ backdropRect NOTIFY backdropRectChanged)

public:
    enum BlendingMode { behindWindow = 0, withinWindow = 1 };
    Q_ENUM(BlendingMode)
    enum State { followsWindowActiveState = 0, active = 1, inactive = 2 };
    Q_ENUM(State)

    // Two materials without a public name, shared by the toolkit's views.
    static constexpr int raw25 = 25;
    static constexpr int raw26 = 26;

    struct Material {
        qreal blurRadius;
        QColor lightTint;
        QColor darkTint;
    };
    // The materials of the table; the window background for any other value.
    static Material materialFor(int material);

    explicit VisualEffectController(QObject* parent = nullptr);

    QWindow* window() const { return window_; }
    void setWindow(QWindow* window);
    bool windowActive() const { return windowActive_; }
    void setWindowActive(bool active);
    bool dark() const { return dark_; }
    void setDark(bool dark);
    QQuickItem* view() const { return view_; }
    void setView(QQuickItem* view);
    QQuickItem* backdrop() const { return backdrop_; }
    void setBackdrop(QQuickItem* backdrop);
    // The view's rectangle in the backdrop's coordinates, followed every frame the window draws: moving
    // the view, the backdrop or any item holding them moves it.
    QRectF backdropRect() const { return backdropRect_; }

    // Sets the four values, in this order, every time, changed or not.
    Q_INVOKABLE void update(int material, int blendingMode, int materialState, bool emphasized);

    int material() const { return material_; }
    int blendingMode() const { return blendingMode_; }
    int materialState() const { return materialState_; }
    bool emphasized() const { return emphasized_; }
    qreal blurRadius() const;
    // The view blurs with a 3 x 3 tent of taps one texel apart over the backdrop reduced to texels that
    // average blocks of 2^(level + 1) pixels. It is the level at which the blur's deviation comes nearest
    // a third of the radius.
    int blurLevel() const;
    QColor tintColor() const;
    bool showsBlur() const;
    bool blursBehindWindow() const;

    // Whether the window manager blurs behind a region of a window (X11).
    static bool blurBehindSupported();

signals:
    void windowChanged();
    void applied();
    void viewChanged();
    void backdropChanged();
    void backdropRectChanged();

private:
    bool isActive() const;
    void applyBehindWindow();
    void followFrames();
    void readBackdropRect();

    QPointer<QWindow> window_;
    QPointer<QQuickItem> view_;
    QPointer<QQuickItem> backdrop_;
    QRectF backdropRect_;
    QMetaObject::Connection frames_;
    bool windowActive_ = true;
    bool dark_ = false;
    int material_ = raw25;
    int blendingMode_ = withinWindow;
    int materialState_ = followsWindowActiveState;
    bool emphasized_ = false;
};
