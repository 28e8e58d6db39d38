#pragma once

#include "BrowserRoute.h"

#include <QPointer>
#include <QQuickView>
#include <QTimer>
#include <optional>

class Router;
class VistrelTitlebarScrollEdgeEffectFix;

// The main window: a decorated Qt Quick window that never gets smaller than its minimum size, even
// where no window manager enforces the size hints, and that reports horizontal swipes.
class VistrelWindow : public QQuickView {
    Q_OBJECT
    // Whether a frame of the window has reached the screen: what its first frame does not show waits
    // for it, so that frame comes sooner.
    Q_PROPERTY(bool drawn READ isDrawn NOTIFY drawnChanged)

public:
    static constexpr QSize minimumFrameSize{980, 612};

    explicit VistrelWindow(QQmlEngine* engine);

    // Each dimension separately no smaller than the minimum: 700 × 800 becomes 980 × 800.
    static QSize clampedSize(const QSize& requested);

    // Follows the router's base route where the titlebar fix is active: each move into or out of the
    // editor schedules one refresh of the titlebar's sections, a later move replacing a pending one.
    void installTitlebarScrollEdgeRefresh(Router& router, const VistrelTitlebarScrollEdgeEffectFix& fix);
    void scheduleTitlebarSectionTrackingRefresh(const BrowserRoute& from, const BrowserRoute& to);
    std::optional<BrowserRoute> lastTitlebarRoute() const { return lastTitlebarRoute_; }
    bool isDrawn() const { return drawn_; }
    bool hasPendingTitlebarRefresh() const
    {
        return pendingTitlebarRefresh_ && pendingTitlebarRefresh_->isActive();
    }

signals:
    // A horizontal swipe; a negative delta goes back.
    void swiped(double deltaX);
    void aboutToClose();
    void drawnChanged();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followTitlebarRoute(const BrowserRoute& route);

    QPointer<const VistrelTitlebarScrollEdgeEffectFix> titlebarFix_;
    std::optional<BrowserRoute> lastTitlebarRoute_;
    std::unique_ptr<QTimer> pendingTitlebarRefresh_;
    bool drawn_ = false;
};
