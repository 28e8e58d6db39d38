#include "HostingController.h"

#include "AppLogger.h"

#include <QQmlContext>
#include <QQmlEngine>

HostingController::HostingController(QQmlComponent& component, const AnyRoute& route, QObject* parent)
    : ViewController(parent), component_(&component), route_(route)
{
}

QQuickItem* HostingController::loadView()
{
    if (!component_) {
        return ViewController::loadView();
    }
    return makeItem(*component_, route_);
}

QQuickItem* HostingController::makeItem(QQmlComponent& component, const AnyRoute& route)
{
    QQmlContext* context = component.creationContext();
    if (!context && component.engine()) {
        context = component.engine()->rootContext();
    }
    QObject* object = context ? component.beginCreate(context) : nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        AppLogger::error(QStringLiteral("Component for route %1 made no item: %2")
                             .arg(route.description(), component.errorString()));
        if (object) {
            component.completeCreate();
            delete object;
        }
        return new QQuickItem();
    }
    if (item->metaObject()->indexOfProperty("route") >= 0) {
        item->setProperty("route", QVariant::fromValue(route));
    }
    component.completeCreate();
    return item;
}
