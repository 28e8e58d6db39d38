#pragma once

#include "Navigator.h"

#include <optional>

// A push/pop stack whose first route, the root, its own operations never remove. Only the base
// class's direct write can empty it; then there is no root and popToRoot() does nothing.
class RootStackNavigator final : public Navigator {
    Q_OBJECT
public:
    explicit RootStackNavigator(const AnyRoute& root, QObject* parent = nullptr);
    // Exactly the given list, an empty one too.
    explicit RootStackNavigator(QList<AnyRoute> routes, QObject* parent = nullptr);

    void push(const AnyRoute& route);
    // Nothing unless the stack holds at least two routes.
    void pop();
    // Back to the last occurrence of `route`; nothing when it is absent or on top.
    void pop(const AnyRoute& route);
    // Publishes also when the root is alone already.
    void popToRoot();
    // An empty list is refused.
    void setRoutes(const QList<AnyRoute>& routes);
    void replaceRoot(const AnyRoute& route);

    std::optional<AnyRoute> root() const;
    // The top route of each non-empty list, consecutive equal ones sent once; the current top at once.
    Publisher<AnyRoute> topRoutePublisher() const;
};
