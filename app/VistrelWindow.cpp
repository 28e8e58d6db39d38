#include "VistrelWindow.h"

#include "AppLogger.h"
#include "Router.h"
#include "VistrelTitlebarScrollEdgeEffectFix.h"

#include <QNativeGestureEvent>

VistrelWindow::VistrelWindow(QQmlEngine* engine) : QQuickView(engine, nullptr)
{
    setTitle(QStringLiteral("Vistrel"));
    setResizeMode(QQuickView::SizeRootObjectToView);
    setMinimumSize(minimumFrameSize);
    resize(minimumFrameSize);
    // Swapped on the render thread; noted on this one.
    connect(
        this, &QQuickWindow::frameSwapped, this,
        [this] {
            drawn_ = true;
            emit drawnChanged();
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

QSize VistrelWindow::clampedSize(const QSize& requested)
{
    return requested.expandedTo(minimumFrameSize);
}

bool VistrelWindow::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::SwipeNativeGesture) {
            emit swiped(gesture->delta().x());
            return true;
        }
    }
    if (event->type() == QEvent::Close) {
        emit aboutToClose();
    }
    return QQuickView::event(event);
}

void VistrelWindow::resizeEvent(QResizeEvent* event)
{
    QQuickView::resizeEvent(event);
    const QSize clamped = clampedSize(size());
    if (clamped != size()) {
        resize(clamped);
    }
}

void VistrelWindow::installTitlebarScrollEdgeRefresh(Router& router,
                                                     const VistrelTitlebarScrollEdgeEffectFix& fix)
{
    if (!fix.isActive()) {
        return;
    }
    titlebarFix_ = &fix;
    connect(&router, &Router::currentBaseRouteChanged, this,
            [this, &router] { followTitlebarRoute(router.currentBaseRoute()); });
    followTitlebarRoute(router.currentBaseRoute());
}

void VistrelWindow::followTitlebarRoute(const BrowserRoute& route)
{
    // Equal consecutive routes are one.
    if (lastTitlebarRoute_ && *lastTitlebarRoute_ == route) {
        return;
    }
    const std::optional<BrowserRoute> previous = std::exchange(lastTitlebarRoute_, route);
    const BrowserRoute editor = BrowserRoute::editor();
    if (!previous || (!(*previous == editor) && !(route == editor))) {
        AppLogger::info(
            QStringLiteral("[TitlebarRefresh] routeSkip previous=%1 current=%2")
                .arg(previous ? previous->logDescription() : QStringLiteral("nil"), route.logDescription()));
        return;
    }
    scheduleTitlebarSectionTrackingRefresh(*previous, route);
}

void VistrelWindow::scheduleTitlebarSectionTrackingRefresh(const BrowserRoute& from, const BrowserRoute& to)
{
    if (hasPendingTitlebarRefresh()) {
        AppLogger::info(QStringLiteral("[TitlebarRefresh] cancelPending"));
        pendingTitlebarRefresh_->stop();
    }
    const QString routes =
        QStringLiteral("previous=%1 current=%2").arg(from.logDescription(), to.logDescription());
    AppLogger::info(QStringLiteral("[TitlebarRefresh] schedule ") + routes + QStringLiteral(" delay=0.15"));
    pendingTitlebarRefresh_ = std::make_unique<QTimer>();
    pendingTitlebarRefresh_->setSingleShot(true);
    connect(pendingTitlebarRefresh_.get(), &QTimer::timeout, this, [this, routes] {
        pendingTitlebarRefresh_.release()->deleteLater();
        if (!isVisible() || visibility() == QWindow::Minimized) {
            AppLogger::info(QStringLiteral("[TitlebarRefresh] skipExecute reason=windowHidden ") + routes);
            return;
        }
        AppLogger::info(QStringLiteral("[TitlebarRefresh] execute ") + routes);
        if (titlebarFix_) {
            titlebarFix_->refreshTitlebarSectionTracking(*this);
        }
    });
    pendingTitlebarRefresh_->start(VistrelTitlebarScrollEdgeEffectFix::refreshDelayMillis);
}
