#include "SessionMonitor.h"

#include "EventWait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");

// logind and the screensaver as far as the monitor uses them.
class FakeLogin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(sessionPath); }
};

class SessionMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus_.waitForReadyRead(10000));
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        service_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address_, QStringLiteral("fake")));
        ASSERT_TRUE(service_->isConnected());
        ASSERT_TRUE(service_->registerService(QStringLiteral("org.freedesktop.login1")));
        ASSERT_TRUE(service_->registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        service_->registerObject(QStringLiteral("/org/freedesktop/login1"), &login_,
                                 QDBusConnection::ExportAllSlots);
        const QDBusConnection client = QDBusConnection::connectToBus(address_, QStringLiteral("monitor"));
        monitor_ = std::make_unique<SessionMonitor>(client, client);
        ASSERT_TRUE(processEventsUntil([this] { return !monitor_->sessionPath().isEmpty(); }));
    }

    void TearDown() override
    {
        monitor_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("monitor"));
        service_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
        bus_.kill();
        bus_.waitForFinished();
    }

    void emitSignal(const QString& path, const QString& interface, const QString& name,
                    const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
        message.setArguments(arguments);
        service_->send(message);
    }

    QProcess bus_;
    QString address_;
    std::unique_ptr<QDBusConnection> service_;
    FakeLogin login_;
    std::unique_ptr<SessionMonitor> monitor_;
};

} // namespace

TEST_F(SessionMonitorTest, ReportsSleepAndWake)
{
    QSignalSpy sleeps(monitor_.get(), &SessionMonitor::willSleep);
    QSignalSpy wakes(monitor_.get(), &SessionMonitor::didWake);
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    emitSignal(QStringLiteral("/org/freedesktop/login1"), manager, QStringLiteral("PrepareForSleep"), {true});
    ASSERT_TRUE(sleeps.wait(5000));
    EXPECT_EQ(wakes.count(), 0);
    emitSignal(QStringLiteral("/org/freedesktop/login1"), manager, QStringLiteral("PrepareForSleep"),
               {false});
    ASSERT_TRUE(wakes.wait(5000));
    EXPECT_EQ(sleeps.count(), 1);
}

TEST_F(SessionMonitorTest, TheSessionIsHiddenWhileLockedOrUnderTheScreensaver)
{
    QSignalSpy hidden(monitor_.get(), &SessionMonitor::sessionHiddenChanged);
    const QString session = QStringLiteral("org.freedesktop.login1.Session");
    const QString saver = QStringLiteral("org.freedesktop.ScreenSaver");

    emitSignal(sessionPath, session, QStringLiteral("Lock"), {});
    ASSERT_TRUE(hidden.wait(5000));
    EXPECT_TRUE(monitor_->isLocked());
    emitSignal(QStringLiteral("/org/freedesktop/ScreenSaver"), saver, QStringLiteral("ActiveChanged"),
               {true});
    ASSERT_TRUE(processEventsUntil([this] { return monitor_->isScreenSaverActive(); }));
    emitSignal(sessionPath, session, QStringLiteral("Unlock"), {});
    ASSERT_TRUE(processEventsUntil([this] { return !monitor_->isLocked(); }));
    EXPECT_TRUE(monitor_->isSessionHidden()) << "the screensaver still runs";
    emitSignal(QStringLiteral("/ScreenSaver"), saver, QStringLiteral("ActiveChanged"), {false});
    ASSERT_TRUE(hidden.wait(5000));
    ASSERT_EQ(hidden.count(), 2) << "one change to hidden, one back";
    EXPECT_FALSE(hidden.at(1).at(0).toBool());
}

TEST_F(SessionMonitorTest, IgnoresSignalsFromOtherSenders)
{
    QDBusConnection impostor = QDBusConnection::connectToBus(address_, QStringLiteral("impostor"));
    QSignalSpy sleeps(monitor_.get(), &SessionMonitor::willSleep);
    QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                      QStringLiteral("org.freedesktop.login1.Manager"),
                                                      QStringLiteral("PrepareForSleep"));
    message << true;
    impostor.send(message);
    EXPECT_FALSE(sleeps.wait(500));
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

#include "SessionMonitorTests.moc"
