#include "PrivateBus.h"

#include <QDBusMessage>

PrivateBus::PrivateBus()
{
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    if (daemon_.waitForReadyRead(10000)) {
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
}

PrivateBus::~PrivateBus()
{
    for (const QString& name : connections_) {
        QDBusConnection::disconnectFromBus(name);
    }
    daemon_.kill();
    daemon_.waitForFinished();
}

QDBusConnection PrivateBus::connect(const QString& name)
{
    connections_.append(name);
    return QDBusConnection::connectToBus(address_, name);
}

void PrivateBus::emitSignal(const QDBusConnection& connection, const QString& path, const QString& interface,
                            const QString& name, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
    message.setArguments(arguments);
    QDBusConnection(connection).send(message);
}
