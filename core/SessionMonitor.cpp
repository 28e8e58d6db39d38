#include "SessionMonitor.h"

#include "AppLogger.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <unistd.h>

namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

SessionMonitor::SessionMonitor(const QDBusConnection& systemBus, const QDBusConnection& sessionBus,
                               QObject* parent)
    : QObject(parent), systemBus_(systemBus), sessionBus_(sessionBus)
{
    systemBus_.connect(login1, login1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                       QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    // Desktops publish the screensaver under either path.
    for (const QString& path :
         {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")}) {
        sessionBus_.connect(screenSaver, path, screenSaver, QStringLiteral("ActiveChanged"), this,
                            SLOT(screenSaverActiveChanged(bool)));
    }
    findSession();
}

SessionMonitor& SessionMonitor::shared()
{
    static SessionMonitor* monitor =
        new SessionMonitor(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
    return *monitor;
}

void SessionMonitor::findSession()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(login1, login1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                                       QStringLiteral("GetSessionByPID"));
    call << quint32(getpid());
    auto* watcher = new QDBusPendingCallWatcher(systemBus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isError()) {
            AppLogger::notice(QStringLiteral("No login session to watch for locks: ") +
                              reply.error().message());
            return;
        }
        sessionPath_ = reply.value().path();
        const QString interface = QStringLiteral("org.freedesktop.login1.Session");
        systemBus_.connect(login1, sessionPath_, interface, QStringLiteral("Lock"), this, SLOT(lock()));
        systemBus_.connect(login1, sessionPath_, interface, QStringLiteral("Unlock"), this, SLOT(unlock()));
        systemBus_.connect(login1, sessionPath_, QStringLiteral("org.freedesktop.DBus.Properties"),
                           QStringLiteral("PropertiesChanged"), this,
                           SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    });
}

void SessionMonitor::prepareForSleep(bool sleeping)
{
    if (sleeping) {
        emit willSleep();
    } else {
        emit didWake();
    }
}

void SessionMonitor::screenSaverActiveChanged(bool active)
{
    setHidden(active, locked_);
}

void SessionMonitor::lock()
{
    setHidden(screenSaverActive_, true);
}

void SessionMonitor::unlock()
{
    setHidden(screenSaverActive_, false);
}

void SessionMonitor::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                              const QStringList&)
{
    const auto hint = changed.constFind(QStringLiteral("LockedHint"));
    if (interface == QStringLiteral("org.freedesktop.login1.Session") && hint != changed.constEnd()) {
        setHidden(screenSaverActive_, hint->toBool());
    }
}

void SessionMonitor::setHidden(bool screenSaverActive, bool locked)
{
    const bool wasHidden = isSessionHidden();
    screenSaverActive_ = screenSaverActive;
    locked_ = locked;
    if (isSessionHidden() != wasHidden) {
        emit sessionHiddenChanged(isSessionHidden());
    }
}
