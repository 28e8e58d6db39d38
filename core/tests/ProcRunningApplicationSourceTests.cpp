#include "AppLogger.h"
#include "AppObserver.h"
#include "EventWait.h"
#include "ProcRunningApplicationSource.h"
#include "TemporaryFolderTest.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

// Stand-in bundles around a copy of sleep, each with its own identifier.
class RealProcessesTest : public TemporaryFolderTest {
protected:
    RealProcessesTest()
    {
        // The message without the logger's tags.
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            lines_ << QString(entry.line).remove(QRegularExpression(QStringLiteral("^\\[[^]]*\\] ")));
        });
        const QString name = QStringLiteral("Stand");
        makeFolder(QStringLiteral("Stand.app/Contents/MacOS"));
        executable_ = path(QStringLiteral("Stand.app/Contents/MacOS/Stand"));
        QFile::copy(QStringLiteral("/bin/sleep"), executable_);
        QFile::setPermissions(executable_, QFile::ReadOwner | QFile::ExeOwner);
        writeFile(QStringLiteral("Stand.app/Contents/Info.plist"),
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                 "<key>CFBundleIdentifier</key><string>%1</string>"
                                 "<key>CFBundleShortVersionString</key><string>3.1</string>"
                                 "<key>CFBundleVersion</key><string>12</string></dict></plist>\n")
                      .arg(identifier_)
                      .toUtf8());
    }
    ~RealProcessesTest() override
    {
        for (QProcess* process : processes_) {
            process->kill();
            process->waitForFinished();
            delete process;
        }
        AppLogger::setSink({});
    }

    QProcess* launch()
    {
        auto* process = new QProcess;
        process->start(executable_, {QStringLiteral("60")});
        EXPECT_TRUE(process->waitForStarted());
        processes_.append(process);
        return process;
    }
    static QList<RunningApplication>::const_iterator find(const QList<RunningApplication>& applications,
                                                          qint32 pid)
    {
        return std::find_if(applications.begin(), applications.end(),
                            [pid](const RunningApplication& application) { return application.pid == pid; });
    }
    bool logged(const QString& line) const
    {
        return processEventsUntil([&] { return lines_.contains(line); });
    }

    const QString identifier_ =
        QStringLiteral("com.norvane.test.%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    QString executable_;
    QList<QProcess*> processes_;
    QStringList lines_;
};

} // namespace

TEST(ProcRunningApplicationSource, ParsesStateAndStartTimeAfterTheCommand)
{
    struct Case {
        QByteArray stat;
        std::optional<quint64> startTime;
        bool isZombie;
    };
    const QByteArray tail =
        " 1 1 1 0 -1 4194560 100 0 0 0 0 0 0 0 20 0 1 0 %1 1000 10 18446744073709551615\n";
    for (const Case& c : {
             Case{"42 (sleep) S" + tail, 0, false},
             Case{"43 (odd ) (name) R" + tail, 0, false},
             Case{"44 (gone) Z" + tail, 0, true},
             Case{"45 (short) S 1 1", std::nullopt, false},
             Case{"garbage", std::nullopt, false},
         }) {
        const QByteArray text = QByteArray(c.stat).replace("%1", "123456");
        const auto status = ProcRunningApplicationSource::parseStat(text);
        ASSERT_EQ(status.has_value(), c.startTime.has_value()) << text.constData();
        if (status) {
            EXPECT_EQ(status->startTime, 123456u);
            EXPECT_EQ(status->isZombie, c.isZombie);
        }
    }
}

TEST(ProcRunningApplicationSource, LaunchDateIsTheEndOfTheStartTick)
{
    // Booted 1000 s before the wall clock's 2000 s; started at tick 150 of 100 per second.
    const qint64 second = 1'000'000'000;
    const QDateTime date = ProcRunningApplicationSource::launchDate(150, 2000 * second, 1000 * second, 100);
    EXPECT_EQ(date.toMSecsSinceEpoch(), 1'001'510);
}

TEST_F(RealProcessesTest, ListsThisUsersProcessesWithTheirBundles)
{
    QProcess* process = launch();
    ProcRunningApplicationSource source;
    const QList<RunningApplication> applications = source.runningApplications();
    const auto it = find(applications, qint32(process->processId()));
    ASSERT_NE(it, applications.end());
    EXPECT_EQ(it->bundleIdentifier, identifier_);
    EXPECT_EQ(it->bundleUrl, QUrl::fromLocalFile(path(QStringLiteral("Stand.app"))));
    EXPECT_EQ(it->executablePath, executable_);
    EXPECT_FALSE(it->isTerminated);
    EXPECT_LE(qAbs(it->launchDate.msecsTo(QDateTime::currentDateTimeUtc())), 5000);
    // Our own process is listed too, without bundle fields.
    const auto self = find(applications, qint32(QCoreApplication::applicationPid()));
    ASSERT_NE(self, applications.end());
    EXPECT_EQ(self->bundleIdentifier, std::nullopt);
    EXPECT_TRUE(self->bundleUrl.isEmpty());
    // A second poll finds the same processes.
    EXPECT_TRUE(source.runningApplications().contains(*it));
}

TEST_F(RealProcessesTest, ObservesInstancesStartingAndEnding)
{
    QProcess* before = launch();
    AppObserver observer(identifier_);
    ASSERT_TRUE(logged(QStringLiteral("Initial client scan complete: Found 1 clients.")));

    QProcess* later = launch();
    const QString pid = QString::number(later->processId());
    ASSERT_TRUE(logged(QStringLiteral("Client (PID: %1, version 3.1 (12)) started").arg(pid)));
    ::kill(pid_t(later->processId()), SIGTERM);
    ASSERT_TRUE(logged(QStringLiteral("Client (PID: %1, version 3.1 (12)) terminated").arg(pid)));

    const QString firstPid = QString::number(before->processId());
    ::kill(pid_t(before->processId()), SIGTERM);
    ASSERT_TRUE(logged(QStringLiteral("Client (PID: %1, version 3.1 (12)) no longer running").arg(firstPid)));
    EXPECT_TRUE(observer.clients().isEmpty());
    EXPECT_TRUE(lines_.filter(QStringLiteral("terminated")).size() == 1);
}

TEST_F(RealProcessesTest, APidNamingAnotherProcessIsReportedEndedAtOnce)
{
    QProcess* process = launch();
    ProcRunningApplicationSource source;
    const QList<RunningApplication> applications = source.runningApplications();
    const auto it = find(applications, qint32(process->processId()));
    ASSERT_NE(it, applications.end());
    RunningApplication reused = *it;
    reused.startTime += 1;
    QObject context;
    bool terminated = false;
    Cancellable observation = source.observeTermination(reused, &context, [&] { terminated = true; });
    EXPECT_TRUE(processEventsUntil([&] { return terminated; }));
}
