#include "SheetController.h"

#include "AppLogger.h"
#include "MainQueue.h"
#include "NavigationAttached.h"
#include "SheetNotifications.h"
#include "SheetPresenter.h"

#include <QQuickWindow>

namespace {

QString describe(const std::optional<AnyRoute>& route)
{
    return route ? route->description() : QStringLiteral("nil");
}

} // namespace

SheetController::SheetController(ViewController& host, QueueNavigator& navigator, NavigationRouter& router,
                                 QQmlEngine& engine, QObject* parent)
    : QObject(parent), host_(&host), navigator_(&navigator), router_(&router), engine_(&engine)
{
    AppLogger::setEmoji(QStringLiteral("📃"), QString::fromLatin1(__FILE__));
    AppLogger::debug(QStringLiteral("Initialized"));

    QPointer<SheetController> guarded(this);
    connect(host.item(), &QQuickItem::windowChanged, this, &SheetController::hostWindowChanged);
    hostWindowChanged(host.item()->window());

    auto last = std::make_shared<std::optional<std::optional<AnyRoute>>>();
    firstRoute_ = navigator.routesPublisher().sink([guarded, last](const QList<AnyRoute>& routes) {
        if (!guarded) {
            return;
        }
        const std::optional<AnyRoute> first =
            routes.isEmpty() ? std::nullopt : std::optional<AnyRoute>(routes.first());
        if (*last && **last == first) {
            return;
        }
        *last = first;
        SheetController* controller = guarded.data();
        deliverLater(*controller, [controller, first] { controller->handleRouteChange(first); });
    });
    connect(&SheetNotifications::shared(), &SheetNotifications::didEndSheet, this,
            &SheetController::sheetDidEnd);
}

void SheetController::hostWindowChanged(QQuickWindow* window)
{
    if (window) {
        AppLogger::debug(QStringLiteral("Host window became non-nil, trying to present pending route"));
        tryPresentPendingRoute();
    }
}

void SheetController::handleRouteChange(const std::optional<AnyRoute>& route)
{
    AppLogger::debug(QStringLiteral("Route changed: %1").arg(describe(route)));
    if (route) {
        present(*route);
    } else {
        dismissCurrentSheet();
    }
}

void SheetController::present(const AnyRoute& route)
{
    if (!host_) {
        AppLogger::debug(QStringLiteral("No host controller"));
        return;
    }
    QQuickWindow* window = host_->item()->window();
    if (!window) {
        AppLogger::debug(
            QStringLiteral("Host view has no window — deferring route %1").arg(route.description()));
        pendingRoute_ = route;
        return;
    }
    AppLogger::debug(QStringLiteral("Presenting sheet for route: %1").arg(route.description()));
    pendingRoute_.reset();
    dismissCurrentSheet();

    ViewController* controller = router_->viewController(route);
    controller->setParent(this);
    QQuickItem* content = controller->item();
    const QSizeF fitting(content->implicitWidth(), content->implicitHeight());
    controller->setPreferredContentSize(fitting.width() > 0 && fitting.height() > 0 ? fitting
                                                                                    : emptyContentSize);
    AppLogger::debug(QStringLiteral("Preferred content size: %1 × %2")
                         .arg(controller->preferredContentSize().width())
                         .arg(controller->preferredContentSize().height()));
    if (!window->isVisible() || !window->isActive()) {
        AppLogger::debug(QStringLiteral("host.window is not key or visible — calling makeKeyAndOrderFront"));
        window->show();
        window->raise();
        window->requestActivate();
    }
    QObject* sheet =
        SheetPresenter::open(*window, *engine_, *content, controller->preferredContentSize(), std::nullopt);
    if (!sheet) {
        delete controller;
        return;
    }
    AppLogger::debug(QStringLiteral("Sheet presentation triggered"));
    presented_ = controller;
    sheet_ = sheet;
}

void SheetController::dismissCurrentSheet()
{
    if (!host_ || !presented_) {
        return;
    }
    AppLogger::debug(QStringLiteral("Dismissing current sheet"));
    if (sheet_) {
        // Its end is this controller's own doing: the next sheet is on its way and the queue stays.
        dismissedSheets_.removeAll(nullptr);
        dismissedSheets_.append(sheet_);
        SheetPresenter::close(*sheet_);
    }
    presented_->deleteLater();
    presented_ = nullptr;
    sheet_ = nullptr;
}

void SheetController::tryPresentPendingRoute()
{
    if (!pendingRoute_) {
        AppLogger::debug(QStringLiteral("No pending route to present"));
        return;
    }
    AppLogger::debug(
        QStringLiteral("Trying to present deferred route: %1").arg(pendingRoute_->description()));
    const AnyRoute route = *pendingRoute_;
    present(route);
}

void SheetController::sheetDidEnd(QQuickWindow* window, QObject* sheet)
{
    if (dismissedSheets_.removeAll(sheet) > 0 || !host_ || window != host_->item()->window()) {
        return;
    }
    AppLogger::debug(QStringLiteral("Received didEndSheetNotification"));
    handleSheetDismissal();
}

void SheetController::handleSheetDismissal()
{
    QQuickWindow* window = host_ ? host_->item()->window() : nullptr;
    if (!window || SheetPresenter::openSheetCount(*window) > 0) {
        AppLogger::debug(QStringLiteral("Sheet dismissal skipped — sheets still active"));
        return;
    }
    AppLogger::debug(QStringLiteral("Sheet dismissed — dequeueing next"));
    if (presented_) {
        presented_->deleteLater();
    }
    presented_ = nullptr;
    sheet_ = nullptr;
    navigator_->dequeue();
}
