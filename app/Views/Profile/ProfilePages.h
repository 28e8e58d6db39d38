#pragma once

#include "UserProfileViewModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Makes the model of each profile page over the application's services, which the application installs
// once at start.
class ProfilePages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static void install(const UserProfileViewModel::Services& services);

    // A new page's model, owned by `page`; nothing before the services are installed.
    Q_INVOKABLE UserProfileViewModel* open(const QString& userId, QObject* page) const;

private:
    static std::optional<UserProfileViewModel::Services>& services();
};
