#include "RootStackNavigator.h"

RootStackNavigator::RootStackNavigator(const AnyRoute& root, QObject* parent) : Navigator({root}, parent) {}

RootStackNavigator::RootStackNavigator(QList<AnyRoute> routes, QObject* parent)
    : Navigator(std::move(routes), parent)
{
}

void RootStackNavigator::push(const AnyRoute& route)
{
    QList<AnyRoute> next = routes();
    next.append(route);
    publish(std::move(next));
}

void RootStackNavigator::pop()
{
    if (routes().size() < 2) {
        return;
    }
    QList<AnyRoute> next = routes();
    next.removeLast();
    publish(std::move(next));
}

void RootStackNavigator::pop(const AnyRoute& route)
{
    const qsizetype found = routes().lastIndexOf(route);
    if (found < 0 || found == routes().size() - 1) {
        return;
    }
    publish(routes().first(found + 1));
}

void RootStackNavigator::popToRoot()
{
    if (routes().isEmpty()) {
        return;
    }
    publish({routes().first()});
}

void RootStackNavigator::setRoutes(const QList<AnyRoute>& routes)
{
    if (routes.isEmpty()) {
        return;
    }
    publish(routes);
}

void RootStackNavigator::replaceRoot(const AnyRoute& route)
{
    QList<AnyRoute> next = routes();
    if (next.isEmpty()) {
        next.append(route);
    } else {
        next[0] = route;
    }
    publish(std::move(next));
}

std::optional<AnyRoute> RootStackNavigator::root() const
{
    if (routes().isEmpty()) {
        return std::nullopt;
    }
    return routes().first();
}

Publisher<AnyRoute> RootStackNavigator::topRoutePublisher() const
{
    const Publisher<QList<AnyRoute>> lists = routesPublisher();
    return Publisher<AnyRoute>([lists](Publisher<AnyRoute>::Subscriber subscriber) {
        auto last = std::make_shared<std::optional<AnyRoute>>();
        return lists.subscribe({
            [subscriber, last](const QList<AnyRoute>& routes) {
                if (routes.isEmpty() || *last == routes.last()) {
                    return;
                }
                *last = routes.last();
                subscriber.receiveValue(routes.last());
            },
            subscriber.receiveFinished,
        });
    });
}
