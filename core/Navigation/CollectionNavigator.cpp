#include "CollectionNavigator.h"

void CollectionNavigator::append(const AnyRoute& route)
{
    QList<AnyRoute> next = routes();
    next.append(route);
    publish(std::move(next));
}

void CollectionNavigator::insert(const AnyRoute& route, qsizetype index)
{
    if (index < 0 || index > routes().size()) {
        return;
    }
    QList<AnyRoute> next = routes();
    next.insert(index, route);
    publish(std::move(next));
}

void CollectionNavigator::replace(qsizetype index, const AnyRoute& route)
{
    if (index < 0 || index >= routes().size()) {
        return;
    }
    QList<AnyRoute> next = routes();
    next[index] = route;
    publish(std::move(next));
}

void CollectionNavigator::remove(qsizetype index)
{
    if (index < 0 || index >= routes().size()) {
        return;
    }
    QList<AnyRoute> next = routes();
    next.removeAt(index);
    publish(std::move(next));
}

void CollectionNavigator::remove(const AnyRoute& route)
{
    QList<AnyRoute> next = routes();
    next.removeAll(route);
    publish(std::move(next));
}

void CollectionNavigator::move(qsizetype from, qsizetype to)
{
    const qsizetype count = routes().size();
    if (from < 0 || from >= count || to < 0 || to > count - 1) {
        return;
    }
    QList<AnyRoute> next = routes();
    const AnyRoute moved = next.takeAt(from);
    publish(next);
    next.insert(to, moved);
    publish(std::move(next));
}

void CollectionNavigator::removeAll()
{
    publish({});
}
