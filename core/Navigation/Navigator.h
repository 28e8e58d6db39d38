#pragma once

#include "AnyRoute.h"
#include "Publisher.h"

#include <QList>
#include <QObject>
#include <functional>

// An observable, ordered list of routes. Every write announces itself (willChange) and then publishes
// the new list (routesChanged), synchronously and also when the list did not change.
class Navigator : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<AnyRoute> routes READ routes WRITE setRoutes NOTIFY routesChanged)
public:
    explicit Navigator(QList<AnyRoute> routes = {}, QObject* parent = nullptr);

    const QList<AnyRoute>& routes() const { return routes_; }
    // The direct write: any list, an empty one too.
    void setRoutes(const QList<AnyRoute>& routes);

    // Calls `receive` with the current list at once and then after every write, while `context` lives
    // and the handle is kept.
    [[nodiscard]] Cancellable subscribe(QObject* context,
                                        std::function<void(const QList<AnyRoute>&)> receive);
    // The current list to each new subscriber, then every written list.
    Publisher<QList<AnyRoute>> routesPublisher() const;

signals:
    void willChange();
    void routesChanged();

protected:
    void publish(QList<AnyRoute> routes);

private:
    QList<AnyRoute> routes_;
};
