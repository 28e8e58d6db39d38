#include "RouteDestination.h"

#include "NavigationAttached.h"

RouteDestination::RouteDestination(QQuickItem* parent) : QQuickItem(parent)
{
    connect(this, &QQuickItem::visibleChanged, this, &RouteDestination::registerIfVisible);
}

void RouteDestination::setRouteType(const QString& type)
{
    if (routeType_ != type) {
        routeType_ = type;
        emit routeTypeChanged();
    }
}

void RouteDestination::setComponent(QQmlComponent* component)
{
    if (component_ != component) {
        component_ = component;
        emit componentChanged();
    }
}

void RouteDestination::componentComplete()
{
    QQuickItem::componentComplete();
    // Not in the constructor: attaching there makes QML data of its own for the item that the engine
    // never frees.
    connect(NavigationAttached::of(this), &NavigationAttached::routerChanged, this,
            &RouteDestination::registerIfVisible);
    registerIfVisible();
}

void RouteDestination::registerIfVisible()
{
    NavigationRouter* router = NavigationAttached::of(this)->router();
    if (!isComponentComplete() || !isVisible() || !router || !component_ || routeType_.isEmpty()) {
        return;
    }
    router->navigationDestination(routeType_, component_);
}
