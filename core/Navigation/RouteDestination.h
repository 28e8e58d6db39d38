#pragma once

#include "NavigationRouter.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Registers a component for a route type with the router around it, each time it becomes visible.
class RouteDestination : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString routeType READ routeType WRITE setRouteType NOTIFY routeTypeChanged)
    Q_PROPERTY(QQmlComponent* component READ component WRITE setComponent NOTIFY componentChanged)
public:
    explicit RouteDestination(QQuickItem* parent = nullptr);

    QString routeType() const { return routeType_; }
    void setRouteType(const QString& type);
    QQmlComponent* component() const { return component_.data(); }
    void setComponent(QQmlComponent* component);

signals:
    void routeTypeChanged();
    void componentChanged();

protected:
    void componentComplete() override;

private:
    void registerIfVisible();

    QString routeType_;
    QPointer<QQmlComponent> component_;
};
