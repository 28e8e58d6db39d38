#pragma once

#include "VistrelWindow.h"

#include <QObject>
#include <memory>

class Preferences;
class Router;

// Owns the main window: restores its last frame when it is shown, stores it when the window closes or
// the application quits, and turns a swipe into one step back of the router's stack.
class VistrelWindowController : public QObject {
    Q_OBJECT

public:
    VistrelWindowController(Router& router, Preferences& settings, QQmlEngine* engine,
                            QObject* parent = nullptr);
    ~VistrelWindowController() override;

    VistrelWindow* window() const { return window_.get(); }

    void showWindow();
    void saveWindowFrame();
    void restoreWindowFrame();
    // A negative delta pops one route; the Back button sends -1.
    Q_INVOKABLE void swipe(double deltaX);

    // Where a stored frame goes: at least the minimum size, moved onto the primary screen (centred)
    // when it lies on no connected screen. Nothing stored: the minimum size centred on the primary.
    static QRect placedFrame(const std::optional<QRectF>& stored, const QList<QRect>& screens,
                             const QRect& primary);

private:
    Router& router_;
    Preferences& settings_;
    std::unique_ptr<VistrelWindow> window_;
};
