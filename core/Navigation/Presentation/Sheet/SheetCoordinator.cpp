#include "SheetCoordinator.h"

SheetCoordinator::SheetCoordinator(ViewController& host, const QList<AnyRoute>& routes,
                                   const std::function<void(NavigationRouter&)>& registerRoutes,
                                   QQmlEngine& engine, QObject* parent)
    : QObject(parent), navigator_(routes)
{
    if (registerRoutes) {
        registerRoutes(router_);
    }
    controller_ = new SheetController(host, navigator_, router_, engine, this);
}
