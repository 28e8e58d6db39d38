#pragma once

#include "AnyRoute.h"
#include "ViewController.h"

#include <QPointer>
#include <QQmlComponent>

// A controller whose item is made from a QML component, given the route as its initial "route"
// property when the component declares one; an item's "title" property is the controller's title.
class HostingController : public ViewController {
    Q_OBJECT
public:
    HostingController(QQmlComponent& component, const AnyRoute& route, QObject* parent = nullptr);

    // An item of `component` for `route`; an empty item when the component cannot make one.
    static QQuickItem* makeItem(QQmlComponent& component, const AnyRoute& route);

protected:
    QQuickItem* loadView() override;

private slots:
    void followItemTitle();

private:
    QPointer<QQmlComponent> component_;
    AnyRoute route_;
};
