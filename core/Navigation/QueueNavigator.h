#pragma once

#include "Navigator.h"

#include <optional>

// A first-in, first-out queue of routes without duplicates, as sheets shown one at a time.
class QueueNavigator final : public Navigator {
    Q_OBJECT
public:
    using Navigator::Navigator;

    // No duplicate check.
    void setRoutes(const QList<AnyRoute>& routes) { publish(routes); }
    // Nothing when an equal route is queued already.
    void enqueue(const AnyRoute& route);
    // Those not queued when the call began, in one write (published also when none is kept); repeats
    // inside `routes` are kept.
    void enqueue(const QList<AnyRoute>& routes);
    std::optional<AnyRoute> dequeue();
    std::optional<AnyRoute> front() const;
    void remove(const AnyRoute& route);
    void removeAll();
};
