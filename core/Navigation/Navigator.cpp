#include "Navigator.h"

#include <QPointer>

Navigator::Navigator(QList<AnyRoute> routes, QObject* parent) : QObject(parent), routes_(std::move(routes)) {}

void Navigator::setRoutes(const QList<AnyRoute>& routes)
{
    publish(routes);
}

void Navigator::publish(QList<AnyRoute> routes)
{
    emit willChange();
    routes_ = std::move(routes);
    emit routesChanged();
}

Cancellable Navigator::subscribe(QObject* context, std::function<void(const QList<AnyRoute>&)> receive)
{
    QPointer<QObject> guarded(context);
    return routesPublisher().sink([guarded, receive](const QList<AnyRoute>& routes) {
        if (guarded) {
            receive(routes);
        }
    });
}

Publisher<QList<AnyRoute>> Navigator::routesPublisher() const
{
    QPointer<const Navigator> guarded(this);
    return Publisher<QList<AnyRoute>>([guarded](Publisher<QList<AnyRoute>>::Subscriber subscriber) {
        const Navigator* navigator = guarded.data();
        if (!navigator) {
            subscriber.receiveFinished();
            return Cancellable();
        }
        subscriber.receiveValue(navigator->routes());
        const auto values = QObject::connect(navigator, &Navigator::routesChanged, [guarded, subscriber] {
            if (guarded) {
                subscriber.receiveValue(guarded->routes());
            }
        });
        const auto finished =
            QObject::connect(navigator, &QObject::destroyed, [subscriber] { subscriber.receiveFinished(); });
        return Cancellable([values, finished] {
            QObject::disconnect(values);
            QObject::disconnect(finished);
        });
    });
}
