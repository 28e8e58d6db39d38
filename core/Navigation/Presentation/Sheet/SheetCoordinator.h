#pragma once

#include "NavigationRouter.h"
#include "QueueNavigator.h"
#include "SheetController.h"

#include <functional>

// The navigator, router and controller of a host's routed sheets, made together.
class SheetCoordinator : public QObject {
    Q_OBJECT
public:
    SheetCoordinator(ViewController& host, const QList<AnyRoute>& routes,
                     const std::function<void(NavigationRouter&)>& registerRoutes, QQmlEngine& engine,
                     QObject* parent = nullptr);

    QueueNavigator& navigator() { return navigator_; }
    NavigationRouter& router() { return router_; }
    SheetController& controller() { return *controller_; }

    // Queues the route unless it is queued already.
    void present(const AnyRoute& route) { navigator_.enqueue(route); }
    void dismiss() { navigator_.dequeue(); }
    void remove(const AnyRoute& route) { navigator_.remove(route); }
    void dismissAll() { navigator_.removeAll(); }

private:
    NavigationRouter router_;
    QueueNavigator navigator_;
    SheetController* controller_;
};
