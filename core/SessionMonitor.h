#pragma once

#include <QDBusConnection>
#include <QObject>

// Sleep, wake, screen lock and screensaver of the desktop session, from logind on the system bus (the
// session's Lock and Unlock and its LockedHint) and the screensaver on the session bus. Only signals from
// the services' own bus names count.
class SessionMonitor : public QObject {
    Q_OBJECT
public:
    SessionMonitor(const QDBusConnection& systemBus, const QDBusConnection& sessionBus,
                   QObject* parent = nullptr);

    // The monitor of this process, over the real system and session buses.
    static SessionMonitor& shared();

    bool isScreenSaverActive() const { return screenSaverActive_; }
    bool isLocked() const { return locked_; }
    // The desktop cannot be seen: the screensaver runs or the session is locked.
    bool isSessionHidden() const { return screenSaverActive_ || locked_; }
    // logind's object of this process's session; empty until it is known.
    QString sessionPath() const { return sessionPath_; }

signals:
    void willSleep();
    void didWake();
    void sessionHiddenChanged(bool hidden);

private slots:
    void prepareForSleep(bool sleeping);
    void screenSaverActiveChanged(bool active);
    void lock();
    void unlock();
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&);

private:
    void findSession();
    void setHidden(bool screenSaverActive, bool locked);

    QDBusConnection systemBus_;
    QDBusConnection sessionBus_;
    QString sessionPath_;
    bool screenSaverActive_ = false;
    bool locked_ = false;
};
