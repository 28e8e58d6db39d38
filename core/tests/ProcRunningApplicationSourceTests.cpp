/*
 * Tests how running applications are found through the process file system, first with real
 * processes and then with a folder that imitates /proc. RealProcessesTest starts copies of sleep
 * from a temporary bundle and follows them through the source and through AppObserver, whose log
 * lines serve as the signal to wait for. FakeProcTest writes the process files itself, so it can
 * control the last created pid and count how often the source walks the table or reuses its list.
 * The remaining tests feed text and numbers straight to the static parsing functions.
 */
#include "AppLogger.h"
#include "AppObserver.h"
#include "EventWait.h"
#include "ProcRunningApplicationSource.h"
#include "TemporaryFolderTest.h"

#include <QDir>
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
    // The log sink is set before a test can create an observer, so the line about the initial scan
    // is caught too.
    RealProcessesTest()
    {
        // The message without the logger's tags.
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            // The pattern is anchored, so only one leading "[...] " goes and brackets later in the
            // message stay. logged() compares whole lines and depends on this.
            lines_ << QString(entry.line).remove(QRegularExpression(QStringLiteral("^\\[[^]]*\\] ")));
        });
        const QString name = QStringLiteral("Stand");
        makeFolder(QStringLiteral("Stand.app/Contents/MacOS"));
        executable_ = path(QStringLiteral("Stand.app/Contents/MacOS/Stand"));
        // A copy rather than a symbolic link: /proc/<pid>/exe names the resolved file, so a link
        // would lead to the system's sleep, outside the bundle.
        QFile::copy(QStringLiteral("/bin/sleep"), executable_);
        QFile::setPermissions(executable_, QFile::ReadOwner | QFile::ExeOwner);
        // The two versions come back in the observer's log lines as "version 3.1 (12)", so they
        // must change together with those.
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
        // The sink captures this and appends to lines_, so it must be gone before the members are
        // destroyed.
        AppLogger::setSink({});
    }

    // The fixture owns the returned process and deletes it in its destructor. Waiting for the
    // start makes processId() valid for the caller.
    QProcess* launch(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        auto* process = new QProcess;
        process->setProcessEnvironment(environment);
        process->start(executable_, {QStringLiteral("60")});
        EXPECT_TRUE(process->waitForStarted());
        processes_.append(process);
        return process;
    }
    // The iterator points into the caller's list, so that list must be a named variable that
    // outlives it, not a temporary.
    static QList<RunningApplication>::const_iterator find(const QList<RunningApplication>& applications,
                                                          qint32 pid)
    {
        return std::find_if(applications.begin(), applications.end(),
                            [pid](const RunningApplication& application) { return application.pid == pid; });
    }
    // Also true at once for a line logged before the call, so a line that can occur twice does not
    // prove a new event.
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
        // Only whether it is set matters here; the number compared below is the 123456 put in
        // place of %1.
        std::optional<quint64> startTime;
        bool isZombie;
    };
    // Begins with the field after the state, which puts %1 at field 22 of the stat line, the start
    // time.
    const QByteArray tail =
        " 1 1 1 0 -1 4194560 100 0 0 0 0 0 0 0 20 0 1 0 %1 1000 10 18446744073709551615\n";
    // The command "odd ) (name" holds a closing bracket itself, so the state must be looked for
    // after the last one. A line that ends before the start time gives no result rather than a
    // partial one.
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
    // Boot was at 2000 - 1000 = 1000 s. Tick 150 ends at 151 / 100 = 1.51 s after boot, so the
    // date is 1001.51 s, or 1,001,510 ms.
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
    // Allows five seconds either way, since the start is known only to the tick and some time has
    // passed since the launch.
    EXPECT_LE(qAbs(it->launchDate.msecsTo(QDateTime::currentDateTimeUtc())), 5000);
    // Our own process is listed too, without bundle fields.
    const auto self = find(applications, qint32(QCoreApplication::applicationPid()));
    ASSERT_NE(self, applications.end());
    EXPECT_EQ(self->bundleIdentifier, std::nullopt);
    EXPECT_TRUE(self->bundleUrl.isEmpty());
    // A second poll finds the same processes.
    EXPECT_TRUE(source.runningApplications().contains(*it));
}

TEST_F(RealProcessesTest, AnInstanceOnAnotherDisplayIsNotOurs)
{
    QProcess* ours = launch();
    QProcessEnvironment elsewhere = QProcessEnvironment::systemEnvironment();
    // Appending to our own value makes it differ whatever it is: ":0" becomes ":07", and an unset
    // one becomes "7".
    elsewhere.insert(QStringLiteral("DISPLAY"),
                     elsewhere.value(QStringLiteral("DISPLAY")) + QStringLiteral("7"));
    QProcess* theirs = launch(elsewhere);
    ProcRunningApplicationSource source;
    const QList<RunningApplication> applications = source.runningApplications();
    EXPECT_NE(find(applications, qint32(ours->processId())), applications.end());
    EXPECT_EQ(find(applications, qint32(theirs->processId())), applications.end());

    AppObserver observer(identifier_, std::make_shared<ProcRunningApplicationSource>());
    ASSERT_TRUE(logged(QStringLiteral("Initial client scan complete: Found 1 clients.")));
    // Both instances share the identifier, so only the display can have kept the second one out.
    EXPECT_EQ(observer.clients().keys(), QList<qint32>{qint32(ours->processId())});
}

TEST_F(RealProcessesTest, ObservesInstancesStartingAndEnding)
{
    QProcess* before = launch();
    // Reused lists must not hide a start or an end: no walk is forced by time here.
    AppObserver observer(identifier_,
                         std::make_shared<ProcRunningApplicationSource>(QStringLiteral("/proc"), std::chrono::hours(1)));
    ASSERT_TRUE(logged(QStringLiteral("Initial client scan complete: Found 1 clients.")));

    // Started after the initial scan, so the observer has to report a start for it, unlike the
    // instance before it.
    QProcess* later = launch();
    const QString pid = QString::number(later->processId());
    ASSERT_TRUE(logged(QStringLiteral("Client (PID: %1, version 3.1 (12)) started").arg(pid)));
    ::kill(pid_t(later->processId()), SIGTERM);
    ASSERT_TRUE(logged(QStringLiteral("Client (PID: %1, version 3.1 (12)) terminated").arg(pid)));

    const QString firstPid = QString::number(before->processId());
    ::kill(pid_t(before->processId()), SIGTERM);
    // An instance found by the initial scan ends as "no longer running", while one seen starting
    // ends as "terminated". The count of one below checks that this end was not logged in both
    // ways.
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
    // A pid can be used again, so pid and start time together name a process. The real one keeps
    // running, which leaves the differing start time as the only reason to report an end.
    reused.startTime += 1;
    QObject context;
    bool terminated = false;
    Cancellable observation = source.observeTermination(reused, &context, [&] { terminated = true; });
    EXPECT_TRUE(processEventsUntil([&] { return terminated; }));
}

TEST(ProcRunningApplicationSource, LastCreatedPidIsTheLastFieldOfLoadavg)
{
    struct Case {
        QByteArray loadavg;
        std::optional<quint64> pid;
    };
    // The pid counts only as a number in the fifth field, after a fourth one with a slash. The
    // line break at the end may be missing.
    const Case cases[] = {
        {"0.10 0.20 0.30 2/515 25358\n", 25358},
        {"1.00 1.00 1.00 1/9 7", 7},
        {"0.10 0.20 0.30 2/515", std::nullopt},
        {"0.10 0.20 0.30 515 25358", std::nullopt},
        {"0.10 0.20 0.30 2/515 pid", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProcRunningApplicationSource::lastCreatedPid(c.loadavg), c.pid) << c.loadavg.constData();
    }
}

namespace {

// A process folder of our own: "loadavg" and one pid folder per stand-in process of a stand-in bundle.
class FakeProcTest : public TemporaryFolderTest {
protected:
    FakeProcTest()
    {
        makeFolder(QStringLiteral("Stand.app/Contents/MacOS"));
        // Never run; it only gives the exe links a target inside the bundle.
        writeFile(QStringLiteral("Stand.app/Contents/MacOS/Stand"), "#!/bin/sh\n");
        writeFile(QStringLiteral("Stand.app/Contents/Info.plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleIdentifier</key><string>com.norvane.test.stand</string></dict></plist>\n");
        makeFolder(QStringLiteral("proc"));
        setMarker("1/100 500");
    }
    // The marker is the running/total pair and the last created pid, such as "2/101 4243". Adding
    // a process does not move it, so a test must call this itself to imitate a real start.
    void setMarker(const QByteArray& marker) const
    {
        writeFile(QStringLiteral("proc/loadavg"), "0.00 0.00 0.00 " + marker + "\n");
    }
    // By default the process runs in our session.
    void addProcess(qint32 pid, const std::optional<QByteArray>& environment = ourEnvironment()) const
    {
        const QString folder = makeFolder(QStringLiteral("proc/%1").arg(pid));
        // Without a value no environ file is written, which stands for an environment that cannot
        // be read.
        if (environment) {
            writeFile(QStringLiteral("proc/%1/environ").arg(pid), *environment);
        }
        QFile::link(path(QStringLiteral("Stand.app/Contents/MacOS/Stand")), folder + QStringLiteral("/exe"));
        // Follows the field order of the real file, with 4200 as the start time in field 22.
        writeFile(QStringLiteral("proc/%1/stat").arg(pid),
                  QStringLiteral("%1 (Stand) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 4200 0 0\n").arg(pid).toUtf8());
    }
    static QByteArray ourEnvironment()
    {
        // An entry before the display variables gives each of them a leading zero byte, which the
        // search in the session test relies on.
        QByteArray environment("HOME=/home/someone");
        environment.append('\0');
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            // A variable that is set but empty is still written, as "DISPLAY=", while an unset one
            // is left out, just as in our own environment.
            if (qEnvironmentVariableIsSet(name)) {
                environment.append(name).append('=').append(qgetenv(name)).append('\0');
            }
        }
        return environment.append("LANG=C").append('\0');
    }
    static QList<qint32> pids(const QList<RunningApplication>& applications)
    {
        QList<qint32> result;
        for (const RunningApplication& application : applications) {
            result << application.pid;
        }
        // Sorted so that the comparison does not depend on the order in which the source lists the
        // folders.
        std::sort(result.begin(), result.end());
        return result;
    }
};

} // namespace

TEST_F(FakeProcTest, AnUnchangedProcessTableIsNotWalkedAgain)
{
    addProcess(4242);
    ProcRunningApplicationSource source(path(QStringLiteral("proc")), std::chrono::hours(1));
    EXPECT_EQ(pids(source.runningApplications()), QList<qint32>{4242});
    // The first marker is walked twice before its list is reused.
    EXPECT_EQ(pids(source.runningApplications()), QList<qint32>{4242});
    EXPECT_EQ(source.walkCount(), 2u);
    addProcess(4243);
    // Process 4243 has its folder, but the last pid is still 500, so the old list is reused and
    // the newcomer stays unseen.
    EXPECT_EQ(pids(source.runningApplications()), QList<qint32>{4242});
    EXPECT_EQ(source.walkCount(), 2u);

    // A new process moves the last pid: walked at once, and once more under the new pid.
    setMarker("2/101 4243");
    EXPECT_EQ(pids(source.runningApplications()), (QList<qint32>{4242, 4243}));
    EXPECT_EQ(source.walkCount(), 3u);
    // Of these two polls only the first walks, as the second one under the new pid; the other
    // reuses the list, so the count goes from 3 to 4.
    source.runningApplications();
    source.runningApplications();
    EXPECT_EQ(source.walkCount(), 4u);

    // Without a readable last pid every poll walks.
    QFile::remove(path(QStringLiteral("proc/loadavg")));
    source.runningApplications();
    source.runningApplications();
    // Two polls, two walks: 4 + 2 = 6, although the interval of an hour has not passed.
    EXPECT_EQ(source.walkCount(), 6u);
}

TEST_F(FakeProcTest, TheEndOfABundledProcessIsWalkedAtOnce)
{
    QProcess sleeper;
    // A real process stands behind the pid, while the files read about it are our own.
    sleeper.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const auto pid = qint32(sleeper.processId());
    addProcess(pid);
    ProcRunningApplicationSource source(path(QStringLiteral("proc")), std::chrono::hours(1));
    for (int poll = 0; poll < 3; ++poll) {
        EXPECT_EQ(pids(source.runningApplications()), QList<qint32>{pid});
    }
    // Two walks for three polls show that the list was being reused just before the process ends.
    EXPECT_EQ(source.walkCount(), 2u);
    sleeper.kill();
    ASSERT_TRUE(sleeper.waitForFinished());
    // The imitation does not clean up after itself as /proc does. The last pid stays unchanged and
    // the interval is an hour, so neither of them can cause the third walk.
    QDir(path(QStringLiteral("proc/%1").arg(pid))).removeRecursively();
    EXPECT_EQ(pids(source.runningApplications()), QList<qint32>{});
    EXPECT_EQ(source.walkCount(), 3u);
}

TEST_F(FakeProcTest, AReusedListIsWalkedAgainAfterTheFullWalkInterval)
{
    addProcess(4242);
    // With an interval of zero a list is already too old at the next poll. The third poll, which
    // would otherwise reuse it and leave the count at 2, walks again.
    ProcRunningApplicationSource source(path(QStringLiteral("proc")), std::chrono::milliseconds(0));
    for (int poll = 0; poll < 3; ++poll) {
        source.runningApplications();
    }
    EXPECT_EQ(source.walkCount(), 3u);
}

TEST_F(FakeProcTest, ABundledProcessCountsOnlyInOurSession)
{
    // Both are empty when unset. Process 4243 then gets "DISPLAY=7" and 4244 "WAYLAND_DISPLAY=-7",
    // which still differ from a session without them.
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const auto without = [](QByteArray environment, const QByteArray& name) {
        // The leading zero byte matters: "DISPLAY=" alone would also match inside
        // "WAYLAND_DISPLAY=".
        const qsizetype at = environment.indexOf('\0' + name + '=');
        // Removes the entry with its closing zero byte and keeps the one before it. In "H=1",
        // zero, "DISPLAY=:0", zero, at is 3 and the next zero byte is at 14, so 14 - 3 = 11 bytes
        // go from index 4.
        return at < 0 ? environment : environment.remove(at + 1, environment.indexOf('\0', at + 1) - at);
    };
    const struct {
        qint32 pid;
        std::optional<QByteArray> environment;
        bool listed;
    } cases[] = {
        {4242, ourEnvironment(), true},
        // Another X display, another Wayland display.
        {4243, without(ourEnvironment(), "DISPLAY") + "DISPLAY=" + display + "7" + '\0', false},
        {4244, without(ourEnvironment(), "WAYLAND_DISPLAY") + "WAYLAND_DISPLAY=" + wayland + "-7" + '\0',
         false},
        // No display at all where we have one, or one where we have none.
        {4245,
         qEnvironmentVariableIsSet("DISPLAY") ? without(ourEnvironment(), "DISPLAY")
                                              : ourEnvironment() + "DISPLAY=:7" + '\0',
         false},
        // An environment we may not read.
        {4246, std::nullopt, false},
    };
    // The cases are in ascending pid order, as the sorted result of pids() is; keep new ones in
    // that order.
    QList<qint32> expected;
    for (const auto& c : cases) {
        addProcess(c.pid, c.environment);
        if (c.listed) {
            expected << c.pid;
        }
    }
    ProcRunningApplicationSource source(path(QStringLiteral("proc")), std::chrono::hours(1));
    EXPECT_EQ(pids(source.runningApplications()), expected);
    // Known from the walk before: still left out.
    setMarker("2/101 4246");
    // The changed last pid forces this walk despite the interval of an hour.
    EXPECT_EQ(pids(source.runningApplications()), expected);
}
