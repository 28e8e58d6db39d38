#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>
#include <functional>

class Bundle;

// Receives the terminate-client notification on the session bus and passes its argument on only when
// the sender is the main application of the same user: the bus must report the sender's uid as ours and
// its process must run the main application's executable. Every other sender is refused and logged.
class TerminateClientListener : public QObject {
    Q_OBJECT

public:
    // The argument of a notification; an invalid value when it carried none.
    using Handler = std::function<void(const QVariant& object)>;

    // An empty `trustedExecutable` refuses every sender.
    TerminateClientListener(QDBusConnection bus, QString trustedExecutable, Handler handler,
                            QObject* parent = nullptr);

    bool isListening() const { return listening_; }

    // The main application's executable: that of the bundle whose Resources hold `client`; empty when
    // the client does not lie inside one.
    static QString mainApplicationExecutable(const Bundle& client);

private slots:
    void received(const QDBusMessage& message);

private:
    void refuse(const QString& sender, const QString& reason) const;
    void checkProcess(const QString& sender, const QVariant& object);

    QDBusConnection bus_;
    QString trustedExecutable_;
    Handler handler_;
    bool listening_ = false;
};
