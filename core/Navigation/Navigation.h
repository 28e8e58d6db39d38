#pragma once

#include "NavigationAttached.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The attaching type: `Navigation.router`, `Navigation.navigationItem` and the rest on any item.
class Navigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Navigation is only attached")
    QML_ATTACHED(NavigationAttached)
public:
    static NavigationAttached* qmlAttachedProperties(QObject* object)
    {
        return new NavigationAttached(object);
    }
};
