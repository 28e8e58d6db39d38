#include "EventWait.h"
#include "PrivateBus.h"
#include "SessionMonitor.h"
#include "SystemPublisher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString session = QStringLiteral("org.freedesktop.login1.Session");
const QString saver = QStringLiteral("org.freedesktop.ScreenSaver");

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
        ASSERT_TRUE(bus_.isRunning());
        service_ = bus_.connect(QStringLiteral("fake"));
        ASSERT_TRUE(service_.isConnected());
        ASSERT_TRUE(service_.registerService(QStringLiteral("org.freedesktop.login1")));
        ASSERT_TRUE(service_.registerService(saver));
        service_.registerObject(managerPath, &login_, QDBusConnection::ExportAllSlots);
        const QDBusConnection client = bus_.connect(QStringLiteral("monitor"));
        monitor_ = std::make_unique<SessionMonitor>(client, client);
        ASSERT_TRUE(processEventsUntil([this] { return !monitor_->sessionPath().isEmpty(); }));
    }

    void TearDown() override { monitor_.reset(); }

    void emitSignal(const QString& path, const QString& interface, const QString& name,
                    const QVariantList& arguments)
    {
        PrivateBus::emitSignal(service_, path, interface, name, arguments);
    }
    void setLockedHint(bool locked)
    {
        emitSignal(sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                   QStringLiteral("PropertiesChanged"),
                   {session, QVariantMap{{QStringLiteral("LockedHint"), locked}}, QStringList()});
    }

    PrivateBus bus_;
    QDBusConnection service_{QString()};
    FakeLogin login_;
    std::unique_ptr<SessionMonitor> monitor_;
};

} // namespace

TEST_F(SessionMonitorTest, ReportsSleepAndWake)
{
    QSignalSpy sleeps(monitor_.get(), &SessionMonitor::willSleep);
    QSignalSpy wakes(monitor_.get(), &SessionMonitor::didWake);
    emitSignal(managerPath, manager, QStringLiteral("PrepareForSleep"), {true});
    ASSERT_TRUE(sleeps.wait(5000));
    EXPECT_EQ(wakes.count(), 0);
    emitSignal(managerPath, manager, QStringLiteral("PrepareForSleep"), {false});
    ASSERT_TRUE(wakes.wait(5000));
    EXPECT_EQ(sleeps.count(), 1);
}

TEST_F(SessionMonitorTest, TheSessionIsHiddenWhileLockedOrUnderTheScreensaver)
{
    QSignalSpy hidden(monitor_.get(), &SessionMonitor::sessionHiddenChanged);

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

TEST_F(SessionMonitorTest, FollowsTheSessionsLockedHint)
{
    setLockedHint(true);
    ASSERT_TRUE(processEventsUntil([this] { return monitor_->isLocked(); }));
    setLockedHint(false);
    ASSERT_TRUE(processEventsUntil([this] { return !monitor_->isLocked(); }));
}

TEST_F(SessionMonitorTest, IgnoresSignalsFromOtherSenders)
{
    const QDBusConnection impostor = bus_.connect(QStringLiteral("impostor"));
    QSignalSpy sleeps(monitor_.get(), &SessionMonitor::willSleep);
    PrivateBus::emitSignal(impostor, managerPath, manager, QStringLiteral("PrepareForSleep"), {true});
    EXPECT_FALSE(sleeps.wait(500));
}

TEST_F(SessionMonitorTest, SystemPublishersShareTheSessionsEvents)
{
    QList<bool> first;
    QList<bool> second;
    const Publisher<bool> locked = SystemPublisher::screenLocked(*monitor_);
    Cancellable a = locked.sink([&](bool value) { first << value; });
    Cancellable b = locked.sink([&](bool value) { second << value; });
    int wakes = 0;
    Cancellable c = SystemPublisher::didWake(*monitor_).sink([&](const Void&) { ++wakes; });

    emitSignal(sessionPath, session, QStringLiteral("Lock"), {});
    ASSERT_TRUE(processEventsUntil([&] { return second.size() == 1; }));
    emitSignal(sessionPath, session, QStringLiteral("Unlock"), {});
    emitSignal(managerPath, manager, QStringLiteral("PrepareForSleep"), {false});
    ASSERT_TRUE(processEventsUntil([&] { return second.size() == 2 && wakes == 1; }));
    EXPECT_EQ(first, (QList<bool>{true, false}));
    EXPECT_EQ(second, first);
}

#include "SessionMonitorTests.moc"
