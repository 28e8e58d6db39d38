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
// first route is the sheet on screen; when the sheet ends it leaves the queue and the next is shown.
class SheetController : public QObject {
    Q_OBJECT
public:
    static constexpr QSizeF emptyContentSize{400, 300};

    SheetController(ViewController& host, QueueNavigator& navigator, NavigationRouter& router,
                    QQmlEngine& engine, QObject* parent = nullptr);

    ViewController* presentedViewController() const { return presented_.data(); }
    QObject* presentedSheet() const { return sheet_.data(); }
    std::optional<AnyRoute> pendingRoute() const { return pendingRoute_; }

private slots:
    void sheetDidEnd();

private:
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
    Cancellable firstRoute_;
};
