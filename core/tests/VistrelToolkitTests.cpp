#include "TemporaryFolderTest.h"

#include "EnvironmentOverride.h"
#include "FakeFileManager.h"
#include "PrivateBus.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

class VistrelToolkitTest : public TemporaryFolderTest {
protected:
    // Runs the command to its end, or for `milliseconds` and then interrupts it; its standard output.
    QString run(const QStringList& arguments, int milliseconds = 0, int* exitCode = nullptr)
    {
        QProcess tool;
        tool.start(QStringLiteral(VISTREL_TOOLKIT), arguments);
        EXPECT_TRUE(tool.waitForStarted());
        if (milliseconds > 0 && !tool.waitForFinished(milliseconds)) {
            tool.terminate();
        }
        EXPECT_TRUE(tool.waitForFinished(10000));
        if (exitCode) {
            *exitCode = tool.exitCode();
        }
        return QString::fromUtf8(tool.readAllStandardOutput());
    }
};

} // namespace

TEST_F(VistrelToolkitTest, PrintsTheDevice)
{
    const QString output = run({QStringLiteral("device-info")});
    EXPECT_TRUE(output.startsWith(QStringLiteral("DeviceInfo:\nUUID: "))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("\nOS Version: "))) << output.toStdString();
}

TEST_F(VistrelToolkitTest, ObservesAStandInBundle)
{
    const QString identifier =
        QStringLiteral("com.norvane.tool.%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    makeFolder(QStringLiteral("Stand.app/Contents/MacOS"));
    const QString executable = path(QStringLiteral("Stand.app/Contents/MacOS/Stand"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), executable));
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::ExeOwner);
    writeFile(QStringLiteral("Stand.app/Contents/Info.plist"),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>CFBundleIdentifier</key><string>%1</string>"
                             "<key>CFBundleShortVersionString</key><string>4.2</string></dict></plist>\n")
                  .arg(identifier)
                  .toUtf8());
    QProcess stand;
    stand.start(executable, {QStringLiteral("30")});
    ASSERT_TRUE(stand.waitForStarted());

    const QString output = run({QStringLiteral("observe"), identifier}, 2000);
    EXPECT_TRUE(output.contains(QStringLiteral("1 running"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("  %1 4.2 (-) %2").arg(stand.processId()).arg(executable)))
        << output.toStdString();
    stand.kill();
    stand.waitForFinished();
}

TEST_F(VistrelToolkitTest, RevealsAFileThroughTheFileManager)
{
    // A bus of the test's own, which the tool inherits: the file manager's name is not shared.
    PrivateBus privateBus;
    ASSERT_TRUE(privateBus.isRunning());
    EnvironmentOverride session("DBUS_SESSION_BUS_ADDRESS", privateBus.address().toUtf8());
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    FakeFileManager manager;
    ASSERT_TRUE(
        bus.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));
    writeFile(QStringLiteral("clip.mov"), "data");

    // The fake answers on this thread's event loop while the tool waits for it.
    QProcess tool;
    tool.start(QStringLiteral(VISTREL_TOOLKIT), {QStringLiteral("reveal"), path(QStringLiteral("clip.mov"))});
    ASSERT_TRUE(tool.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_EQ(manager.shown, QStringList{QUrl::fromLocalFile(path(QStringLiteral("clip.mov"))).toString()});

    int exitCode = 0;
    run({QStringLiteral("reveal"), path(QStringLiteral("missing.mov"))}, 0, &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(manager.shown.size(), 1);
    bus.unregisterService("org.freedesktop.FileManager1");
    bus.unregisterObject("/org/freedesktop/FileManager1");
}

TEST_F(VistrelToolkitTest, RefusesUnknownCommands)
{
    int exitCode = 0;
    run({QStringLiteral("everything")}, 0, &exitCode);
    EXPECT_EQ(exitCode, 2);
}
