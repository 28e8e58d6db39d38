#include "QueueNavigator.h"

void QueueNavigator::enqueue(const AnyRoute& route)
{
    if (routes().contains(route)) {
        return;
    }
    QList<AnyRoute> next = routes();
    next.append(route);
    publish(std::move(next));
}

void QueueNavigator::enqueue(const QList<AnyRoute>& routes)
{
    const QList<AnyRoute> queued = this->routes();
    QList<AnyRoute> next = queued;
    for (const AnyRoute& route : routes) {
        if (!queued.contains(route)) {
            next.append(route);
        }
    }
    publish(std::move(next));
}

std::optional<AnyRoute> QueueNavigator::dequeue()
{
    if (routes().isEmpty()) {
        return std::nullopt;
    }
    QList<AnyRoute> next = routes();
    const AnyRoute first = next.takeFirst();
    publish(std::move(next));
    return first;
}

std::optional<AnyRoute> QueueNavigator::front() const
{
    if (routes().isEmpty()) {
        return std::nullopt;
    }
    return routes().first();
}

void QueueNavigator::remove(const AnyRoute& route)
{
    QList<AnyRoute> next = routes();
    next.removeAll(route);
    publish(std::move(next));
}

void QueueNavigator::removeAll()
{
    publish({});
}
