#pragma once

#include "Toolbar.h"
#include "VistrelWindow.h"

#include <QObject>
#include <memory>

class Preferences;
class Router;
class VistrelTitlebarScrollEdgeEffectFix;

// Owns the main window: restores its last frame when it is shown, stores it when the window closes or
// the application quits, and turns a swipe into one step back of the router's stack.
class VistrelWindowController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* window READ windowObject CONSTANT)
    // The titlebar band's content, attached to the window.
    Q_PROPERTY(QObject* toolbar READ toolbarObject CONSTANT)

public:
    // Without a fix, the process's own.
    VistrelWindowController(Router& router, Preferences& settings, QQmlEngine* engine,
                            VistrelTitlebarScrollEdgeEffectFix* titlebarFix = nullptr,
                            QObject* parent = nullptr);
    ~VistrelWindowController() override;

    VistrelWindow* window() const { return window_.get(); }
    Toolbar& toolbar() { return toolbar_; }

    void showWindow();
    // Brings the window forward as it stands, for a second launch or a link: a hidden window is shown
    // and a minimised one restored to the state it had, so a maximised window stays maximised. Its
    // frame and state are otherwise left alone.
    void bringForward();
    void saveWindowFrame();
    void restoreWindowFrame();
    // A negative delta pops one route; the Back button sends -1.
    Q_INVOKABLE void swipe(double deltaX);

    // Where a stored frame goes: at least the minimum size, moved onto the primary screen (centred)
    // when it lies on no connected screen. Nothing stored: the minimum size centred on the primary.
    static QRect placedFrame(const std::optional<QRectF>& stored, const QList<QRect>& screens,
                             const QRect& primary);

private:
    QObject* windowObject() const { return window_.get(); }
    QObject* toolbarObject() { return &toolbar_; }

    Router& router_;
    Preferences& settings_;
    Toolbar toolbar_;
    std::unique_ptr<VistrelWindow> window_;
    // What the window was before it was last minimised.
    Qt::WindowStates shownStates_;
};
