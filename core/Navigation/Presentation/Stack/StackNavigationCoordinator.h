#pragma once

#include "NavigationRouter.h"
#include "RootStackNavigator.h"
#include "StackNavigationController.h"

#include <functional>

// The navigator, router and controller of a routed stack; destinations are registered before the
// controller shows its first page.
class StackNavigationCoordinator : public QObject {
    Q_OBJECT
public:
    StackNavigationCoordinator(const QList<AnyRoute>& routes,
                               const std::function<void(NavigationRouter&)>& registerRoutes,
                               QQmlEngine& engine, QObject* parent = nullptr);

    RootStackNavigator& navigator() { return navigator_; }
    NavigationRouter& router() { return router_; }
    StackNavigationController& controller() { return *controller_; }

    void push(const AnyRoute& route) { navigator_.push(route); }
    void pop() { navigator_.pop(); }
    void popToRoot() { navigator_.popToRoot(); }

private:
    NavigationRouter router_;
    RootStackNavigator navigator_;
    StackNavigationController* controller_;
};
