#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One move of one shelf by its chevrons or the stress run; the page's running sequence number makes two
// equal presses two different commands. An empty section id is no command.
struct DiscoverShelfNavigationCommand {
    Q_GADGET
    QML_VALUE_TYPE(discoverShelfNavigationCommand)
    Q_PROPERTY(QString sectionID MEMBER sectionID)
    Q_PROPERTY(int delta MEMBER delta)
    Q_PROPERTY(qint64 sequence MEMBER sequence)

public:
    QString sectionID;
    int delta = 0;
    qint64 sequence = 0;

    bool operator==(const DiscoverShelfNavigationCommand&) const = default;
};
