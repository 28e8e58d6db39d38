#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

// A D-Bus daemon of the test's own, where fake system services register their names.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();

    bool isRunning() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }
    // A new named connection to the bus; closed with the bus.
    QDBusConnection connect(const QString& name);
    // Sends a signal from `connection` (the service's own name).
    static void emitSignal(const QDBusConnection& connection, const QString& path, const QString& interface,
                           const QString& name, const QVariantList& arguments);

private:
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};
