#pragma once

#include "Cancellable.h"
#include "NavigationRouter.h"
#include "QueueNavigator.h"
#include "ViewController.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <optional>

// Routed sheets on the window of a host controller, one at a time in the order asked: the queue's
// first route is the sheet on screen; when a sheet on the host's window ends and none is left there,
// the first route leaves the queue and the next is shown.
class SheetController : public QObject {
    Q_OBJECT
public:
    static constexpr QSizeF emptyContentSize{400, 300};

    SheetController(ViewController& host, QueueNavigator& navigator, NavigationRouter& router,
                    QQmlEngine& engine, QObject* parent = nullptr);

    ViewController* presentedViewController() const { return presented_.data(); }
    QObject* presentedSheet() const { return sheet_.data(); }
    std::optional<AnyRoute> pendingRoute() const { return pendingRoute_; }

private:
    void sheetDidEnd(QQuickWindow* window, QObject* sheet);
    void hostWindowChanged(QQuickWindow* window);
    void handleRouteChange(const std::optional<AnyRoute>& route);
    void present(const AnyRoute& route);
    void dismissCurrentSheet();
    void tryPresentPendingRoute();
    void handleSheetDismissal();

    QPointer<ViewController> host_;
    QPointer<QueueNavigator> navigator_;
    QPointer<NavigationRouter> router_;
    QPointer<QQmlEngine> engine_;
    QPointer<ViewController> presented_;
    QPointer<QObject> sheet_;
    std::optional<AnyRoute> pendingRoute_;
    // Sheets this controller took down itself, whose ends are not the user's.
    QList<QPointer<QObject>> dismissedSheets_;
    Cancellable firstRoute_;
};
