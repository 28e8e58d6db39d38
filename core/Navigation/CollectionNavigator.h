#pragma once

#include "Navigator.h"

// Routes edited freely by index, as the columns of a split view. Out-of-range and negative indices
// are ignored without publishing.
class CollectionNavigator final : public Navigator {
    Q_OBJECT
public:
    using Navigator::Navigator;

    void setRoutes(const QList<AnyRoute>& routes) { publish(routes); }
    void append(const AnyRoute& route);
    void insert(const AnyRoute& route, qsizetype index);
    void replace(qsizetype index, const AnyRoute& route);
    void remove(qsizetype index);
    // Every occurrence; publishes also when nothing matched.
    void remove(const AnyRoute& route);
    // Published as a removal and then an insertion.
    void move(qsizetype from, qsizetype to);
    void removeAll();
};
