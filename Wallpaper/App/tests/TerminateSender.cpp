// Sends the terminate-client notification with its first argument, then stays connected for a moment
// so that the receiver can ask the bus who sent it.
#include "DistributedNotificationSignal.h"
#include "NotificationName.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        return 2;
    }
    const DistributedNotificationSignal signal =
        DistributedNotificationSignal::forName(NotificationName::terminateClient());
    QDBusMessage message = QDBusMessage::createSignal(signal.path, signal.interface, signal.member);
    message << QString::fromLocal8Bit(argv[1]);
    if (!QDBusConnection::sessionBus().send(message)) {
        return 1;
    }
    QTimer::singleShot(2000, &application, &QCoreApplication::quit);
    return application.exec();
}
