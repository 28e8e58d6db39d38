#include "HostingController.h"

#include "AppLogger.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>

HostingController::HostingController(QQmlComponent& component, const AnyRoute& route, QObject* parent)
    : ViewController(parent), component_(&component), route_(route)
{
}

QQuickItem* HostingController::loadView()
{
    if (!component_) {
        return ViewController::loadView();
    }
    QQuickItem* item = makeItem(*component_, route_);
    // A page that declares a title is this controller's title.
    QQmlProperty title(item, QStringLiteral("title"));
    if (title.isValid()) {
        setTitle(title.read().toString());
        title.connectNotifySignal(this, SLOT(followItemTitle()));
    }
    return item;
}

void HostingController::followItemTitle()
{
    setTitle(item()->property("title").toString());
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
