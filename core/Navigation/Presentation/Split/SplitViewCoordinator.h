#pragma once

#include "CollectionNavigator.h"
#include "NavigationRouter.h"
#include "SplitViewController.h"

#include <functional>

// The navigator, router and controller of routed columns; the editing operations are the navigator's.
class SplitViewCoordinator : public QObject {
    Q_OBJECT
public:
    SplitViewCoordinator(const QList<AnyRoute>& routes,
                         const std::function<void(NavigationRouter&)>& registerRoutes, QQmlEngine& engine,
                         QObject* parent = nullptr);

    CollectionNavigator& navigator() { return navigator_; }
    NavigationRouter& router() { return router_; }
    SplitViewController& controller() { return *controller_; }

    void setRoutes(const QList<AnyRoute>& routes) { navigator_.setRoutes(routes); }
    void append(const AnyRoute& route) { navigator_.append(route); }
    void insert(const AnyRoute& route, qsizetype index) { navigator_.insert(route, index); }
    void replace(qsizetype index, const AnyRoute& route) { navigator_.replace(index, route); }
    void remove(qsizetype index) { navigator_.remove(index); }
    void remove(const AnyRoute& route) { navigator_.remove(route); }
    void move(qsizetype from, qsizetype to) { navigator_.move(from, to); }
    void removeAll() { navigator_.removeAll(); }

private:
    CollectionNavigator navigator_;
    NavigationRouter router_;
    SplitViewController* controller_;
};
