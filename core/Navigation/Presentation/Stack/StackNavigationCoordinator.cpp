#include "StackNavigationCoordinator.h"

StackNavigationCoordinator::StackNavigationCoordinator(
    const QList<AnyRoute>& routes, const std::function<void(NavigationRouter&)>& registerRoutes,
    QQmlEngine& engine, QObject* parent)
    : QObject(parent), navigator_(routes)
{
    if (registerRoutes) {
        registerRoutes(router_);
    }
    controller_ = new StackNavigationController(navigator_, router_, engine, this);
}
