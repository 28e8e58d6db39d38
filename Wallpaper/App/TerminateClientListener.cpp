#include "TerminateClientListener.h"

#include "AppLogger.h"
#include "Bundle.h"
#include "BundleReader.h"
#include "DistributedNotificationSignal.h"
#include "NotificationName.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <unistd.h>

namespace {

QDBusMessage busCall(const QString& method, const QString& sender)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), method);
    call << sender;
    return call;
}

} // namespace

TerminateClientListener::TerminateClientListener(QDBusConnection bus, Handler handler, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), handler_(std::move(handler))
{
    const DistributedNotificationSignal signal =
        DistributedNotificationSignal::forName(NotificationName::terminateClient());
    listening_ = bus_.isConnected() && bus_.connect(QString(), signal.path, signal.interface, signal.member,
                                                    this, SLOT(received(QDBusMessage)));
    if (!listening_) {
        AppLogger::warning(QStringLiteral("Not listening for termination requests: no session bus"));
    }
}

bool TerminateClientListener::isMainApplication(const QString& executable)
{
    const std::optional<QString> bundle = BundleReader::bundlePath(executable);
    return bundle && BundleReader::bundleIdentifier(*bundle) == QStringLiteral("com.norvane.Vistrel") &&
           Bundle(*bundle).executablePath() == executable;
}

void TerminateClientListener::received(const QDBusMessage& message)
{
    const QString sender = message.service();
    const QList<QVariant> arguments = message.arguments();
    const QVariant object = arguments.isEmpty() ? QVariant() : arguments.first();
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(busCall(QStringLiteral("GetConnectionUnixUser"), sender)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, sender, object] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            refuse(sender, QStringLiteral("its user is unknown (%1)").arg(reply.error().message()));
            return;
        }
        if (reply.value() != uint(::getuid())) {
            refuse(sender, QStringLiteral("it runs as user %1").arg(reply.value()));
            return;
        }
        checkProcess(sender, object);
    });
}

void TerminateClientListener::checkProcess(const QString& sender, const QVariant& object)
{
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(busCall(QStringLiteral("GetConnectionUnixProcessID"), sender)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, sender, object] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            refuse(sender, QStringLiteral("its process is unknown (%1)").arg(reply.error().message()));
            return;
        }
        const QString executable =
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(reply.value())).canonicalFilePath();
        if (executable.isEmpty() || !isMainApplication(executable)) {
            refuse(sender, QStringLiteral("process %1 is not the main application").arg(reply.value()));
            return;
        }
        handler_(object);
    });
}

void TerminateClientListener::refuse(const QString& sender, const QString& reason) const
{
    AppLogger::warning(QStringLiteral("Ignored termination request from %1: %2").arg(sender, reason));
}
