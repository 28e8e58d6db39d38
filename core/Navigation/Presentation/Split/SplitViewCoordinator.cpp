#include "SplitViewCoordinator.h"

#include "NavigationAttached.h"

SplitViewCoordinator::SplitViewCoordinator(const QList<AnyRoute>& routes,
                                           const std::function<void(NavigationRouter&)>& registerRoutes,
                                           QQmlEngine& engine, QObject* parent)
    : QObject(parent), navigator_(routes)
{
    if (registerRoutes) {
        registerRoutes(router_);
    }
    controller_ = new SplitViewController(navigator_, router_, engine, this);
    NavigationAttached::of(controller_->item())->setSplitViewCoordinator(this);
}
