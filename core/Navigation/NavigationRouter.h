#pragma once

#include "AnyRoute.h"
#include "ViewController.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <functional>
#include <variant>

// Turns a route into content by the route's type: a QML component (the view form) or a controller
// factory (the controller form), one per type, a later registration replacing the earlier one.
class NavigationRouter : public QObject {
    Q_OBJECT
public:
    explicit NavigationRouter(QObject* parent = nullptr);

    template <typename T>
    NavigationRouter& navigationDestination(std::function<ViewController*(const T&)> factory)
    {
        const QMetaType type = QMetaType::fromType<T>();
        store(type, ControllerFactory([factory, type](const AnyRoute& route) -> ViewController* {
                  const T* value = route.get<T>();
                  if (!value) {
                      reportMismatch(type, route);
                      return new ViewController();
                  }
                  return factory(*value);
              }));
        logRegistration("ViewController", type);
        return *this;
    }
    template <typename T> NavigationRouter& navigationDestination(QQmlComponent* component)
    {
        return navigationDestination(QMetaType::fromType<T>(), component);
    }
    NavigationRouter& navigationDestination(QMetaType type, QQmlComponent* component);
    // The view form for QML, by the name of a registered route type (qRegisterMetaType); an unknown name
    // registers nothing.
    Q_INVOKABLE void navigationDestination(const QString& typeName, QQmlComponent* component);

    // A new item for the route, parented to `parent`: the component's item, the controller's item (the
    // controller lives as long as the item), or an empty item for an unregistered route.
    Q_INVOKABLE QQuickItem* view(const AnyRoute& route, QQuickItem* parent = nullptr);
    // A new controller for the route: the factory's, one hosting the component, or an empty one.
    ViewController* viewController(const AnyRoute& route);

private:
    using ControllerFactory = std::function<ViewController*(const AnyRoute&)>;
    using Destination = std::variant<QPointer<QQmlComponent>, ControllerFactory>;

    void store(QMetaType type, Destination destination);
    static void logRegistration(const char* form, QMetaType type);
    // A route of another type reaching a typed factory: cannot happen, since factories are found by the
    // route's own type.
    static void reportMismatch(QMetaType expected, const AnyRoute& route);

    QHash<int, Destination> factories_;
};
