#pragma once

#include "AnyRoute.h"
#include "Cancellable.h"
#include "CollectionNavigator.h"
#include "NavigationRouter.h"
#include "ViewController.h"

#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <optional>

// Routed columns: one column per distinct route of the navigator, in order, each route's column kept
// while the route stays in the list. The window's toolbar starts where the second column starts.
class SplitViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int columnWidth = 200;

    SplitViewController(CollectionNavigator& navigator, NavigationRouter& router, QQmlEngine& engine,
                        QObject* parent = nullptr);

    // The columns in order, and how many contents the router has made so far.
    QList<QQuickItem*> columns() const;
    int madeCount() const { return madeCount_; }

    void applyRoutes(const QList<AnyRoute>& routes);
    // Sets the toolbar's leading inset to the tracked column's x; nothing without a toolbar or column.
    void updateToolbarInset();

protected:
    QQuickItem* loadView() override;

private:
    struct Column {
        QPointer<QQuickItem> item;
        QPointer<ViewController> controller;
    };

    QQuickItem* makeColumn(const AnyRoute& route, bool first);
    int indexOf(QQuickItem* column) const;

    QPointer<CollectionNavigator> navigator_;
    QPointer<NavigationRouter> router_;
    QPointer<QQmlEngine> engine_;
    QQmlComponent* columnComponent_;
    QList<AnyRoute> currentRoutes_;
    QHash<AnyRoute, Column> routeToItem_;
    std::optional<int> trackedItemIndex_ = 1;
    int madeCount_ = 0;
    Cancellable subscription_;
};
