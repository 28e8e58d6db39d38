#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>
#include <functional>

// Receives the terminate-client notification on the session bus and passes its argument on only when
// the sender is a main application of the same user: the bus must report the sender's uid as ours and
// its process must run the executable of a main application's bundle, wherever that bundle lies (the
// main application of another install asks a copy that is not its own to quit).
class TerminateClientListener : public QObject {
    Q_OBJECT

public:
    // The argument of a notification; an invalid value when it carried none.
    using Handler = std::function<void(const QVariant& object)>;

    TerminateClientListener(QDBusConnection bus, Handler handler, QObject* parent = nullptr);

    bool isListening() const { return listening_; }

    // Whether the canonical path `executable` is the executable its bundle names and that bundle is the
    // main application's, known by its identifier.
    static bool isMainApplication(const QString& executable);

private slots:
    void received(const QDBusMessage& message);

private:
    void refuse(const QString& sender, const QString& reason) const;
    void checkProcess(const QString& sender, const QVariant& object);

    QDBusConnection bus_;
    Handler handler_;
    bool listening_ = false;
};
