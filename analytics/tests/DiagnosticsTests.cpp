#include "CrashHandler.h"
#include "Diagnostics.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

const QString standInBackend = QStringLiteral(VISTREL_STAND_IN_BACKEND);
const QString crashProbe = QStringLiteral(VISTREL_CRASH_PROBE);
const QString dsn = QStringLiteral("https://0123456789abcdef0123456789abcdef@crashes.example.org/42");

class DiagnosticsTest : public TemporaryFolderTest {
protected:
    DiagnosticsTest()
    {
        backendLog_ = path(QStringLiteral("backend.log"));
        environment_.set("VISTREL_STAND_IN_BACKEND_LOG", QFile::encodeName(backendLog_));
        Diagnostics::setReportsFolder(path(QStringLiteral("reports")));
        Diagnostics::setBackendPath(standInBackend);
    }
    ~DiagnosticsTest() override { Diagnostics::setBackendPath(path(QStringLiteral("no-backend.so"))); }

    // Gives the lines logged so far in this test, in call order. The log is created by the first
    // logged call, so a file that cannot be opened counts as no calls.
    QStringList backendCalls() const
    {
        QFile file(backendLog_);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    Preferences suite_{QStringLiteral("diagnostics-test-suite")};
    QString backendLog_;
};

class CrashProbeTest : public DiagnosticsTest {
protected:
    // For a normal exit, code is the program's exit code; for a crash it is the number of the
    // signal that killed it.
    struct Run {
        QProcess::ExitStatus status;
        int code;
    };

    // Runs the probe to its end and blocks meanwhile, so the reports can be examined as soon as
    // this returns.
    Run probe(const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        // No core files from the crashes the tests ask for.
        process.setChildProcessModifier([] {
            // The modifier runs in the child between fork and exec, so the limit never touches the
            // test runner.
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
        });
        process.start(crashProbe, arguments);
        // An EXPECT is used because gtest's ASSERT macros return without a value and cannot stand
        // in a function that returns one.
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitStatus(), process.exitCode()};
    }

    QString reportsFolder() const { return path(QStringLiteral("home/.cache/vistrel/CrashReports")); }
    // Sorted by name, so lists can be compared directly. A folder that does not exist gives an
    // empty list.
    QStringList reports() const
    {
        return QDir(reportsFolder()).entryList({QStringLiteral("*.crash")}, QDir::Files, QDir::Name);
    }
    // An unreadable report comes back empty and so fails the content checks of the callers.
    QByteArray report(const QString& name) const
    {
        QFile file(reportsFolder() + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(DiagnosticsTest, StartWritesTheSettingsInOrderAndTheDebugOnesOnlyInADebugStart)
{
    Diagnostics::start(dsn, false, suite_);
    Diagnostics::start(dsn, true, suite_);
    // Both starts append to the same log, so the list holds two runs of calls. The plain start
    // samples at 0.2; the debug start samples at 1.0 and adds two more options. In both, every
    // option comes before "start".
    EXPECT_EQ(backendCalls(),
              (QStringList{QStringLiteral("setOption dsn=") + dsn,
                           QStringLiteral("setOption enableAppHangTracking=false"),
                           QStringLiteral("setOption tracesSampleRate=0.2"),
                           QStringLiteral("setOption enableCaptureFailedRequests=false"),
                           QStringLiteral("start"), QStringLiteral("setOption dsn=") + dsn,
                           QStringLiteral("setOption enableAppHangTracking=false"),
                           QStringLiteral("setOption tracesSampleRate=1.0"),
                           QStringLiteral("setOption enableCaptureFailedRequests=false"),
                           QStringLiteral("setOption debug=true"),
                           QStringLiteral("setOption diagnosticLevel=2"), QStringLiteral("start")}));
}

TEST_F(DiagnosticsTest, ForwardedCallsReachTheBackEnd)
{
    Diagnostics::recordBreadcrumb(QStringLiteral("opened settings"), QStringLiteral("ui"));
    Diagnostics::assignUser(QStringLiteral("_user1"), std::nullopt, std::nullopt);
    Diagnostics::assignUser(QStringLiteral("_user2"), QStringLiteral("a@example.org"), QStringLiteral("Ann"));
    Diagnostics::clearUser();
    Diagnostics::reportMessage(QStringLiteral("cache rebuilt"));
    Diagnostics::reportError(QStringLiteral("CloudError"), 11, QStringLiteral("unknown item"));
    EXPECT_EQ(backendCalls(), (QStringList{QStringLiteral("addBreadcrumb 2 ui opened settings"),
                                           QStringLiteral("setUser _user1 (none) (none)"),
                                           QStringLiteral("setUser _user2 a@example.org Ann"),
                                           QStringLiteral("setUser (none) (none) (none)"),
                                           QStringLiteral("captureMessage cache rebuilt"),
                                           QStringLiteral("captureError CloudError 11 unknown item")}));
}

TEST_F(DiagnosticsTest, WithoutAUsableBackEndEveryCallReturnsAtOnce)
{
    const auto callEverything = [this] {
        Diagnostics::start(dsn, true, suite_);
        Diagnostics::recordBreadcrumb(QStringLiteral("m"), QStringLiteral("c"));
        Diagnostics::assignUser(QStringLiteral("_user1"), std::nullopt, std::nullopt);
        Diagnostics::clearUser();
        Diagnostics::reportMessage(QStringLiteral("m"));
        Diagnostics::reportError(QStringLiteral("d"), 1, QStringLiteral("e"));
    };
    // Three kinds of unusable back end follow: a path with no file, a bare file name, and a
    // library that loads but reports another interface version.
    Diagnostics::setBackendPath(path(QStringLiteral("missing/libvistrel-crash-backend.so.1")));
    callEverything();
    Diagnostics::setBackendPath(QStringLiteral("libvistrel-stand-in-crash-backend.so")); // no search path
    callEverything();
    {
        EnvironmentOverride otherVersion("VISTREL_STAND_IN_BACKEND_ABI", "2");
        Diagnostics::setBackendPath(standInBackend);
        callEverything();
    }
    EXPECT_TRUE(backendCalls().isEmpty());
}

TEST_F(DiagnosticsTest, NoConnectionStringOrTheOptOutStartsNothing)
{
    Diagnostics::start(QString(), false, suite_);
    // The opt-out is set only after the first start, so each start has a single reason to do
    // nothing: first the missing connection string, then the opt-out.
    suite_.set(Diagnostics::optOut(), true);
    Diagnostics::start(dsn, false, suite_);
    EXPECT_TRUE(backendCalls().isEmpty());
}

TEST_F(CrashProbeTest, ACrashDiesOfItsSignalLeavingOnePrivateReportThatTheNextStartHandsOver)
{
    const std::pair<const char*, int> crashes[] = {{"segv", SIGSEGV}, {"abort", SIGABRT}};
    for (const auto& [kind, signal] : crashes) {
        const Run run = probe({QStringLiteral("crash"), QLatin1String(kind)});
        EXPECT_EQ(run.status, QProcess::CrashExit) << kind;
        EXPECT_EQ(run.code, signal) << kind;
        const QStringList written = reports();
        // Holds in the second round only because the first round's handover emptied the folder.
        ASSERT_EQ(written.size(), 1) << kind;
        struct stat status {};
        ASSERT_EQ(
            ::stat(QFile::encodeName(reportsFolder() + QLatin1Char('/') + written[0]).constData(), &status),
            0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for others.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        const QByteArray text = report(written[0]);
        EXPECT_TRUE(text.startsWith("program: vistrel-crash-probe\n")) << text.constData();
        // The trailing space ends the number, so a search for signal 6 cannot match a longer
        // number such as 64.
        EXPECT_TRUE(text.contains("signal: " + QByteArray::number(signal) + ' ')) << text.constData();
        EXPECT_TRUE(text.contains("breadcrumbs:\nprobe: probe started\n")) << text.constData();
        const qsizetype frames = text.indexOf("frames:\n");
        ASSERT_GE(frames, 0);
        // The heading and the closing line account for two of the newlines, so four means at least
        // two lines between them.
        EXPECT_GE(text.mid(frames).count('\n'), 4) << text.constData();
        EXPECT_TRUE(text.endsWith("end of report\n"));

        // A start without a back end keeps it; one with a back end hands it over and removes it.
        EXPECT_EQ(probe({QStringLiteral("start")}).code, 0);
        EXPECT_EQ(reports().size(), 1);
        EXPECT_EQ(probe({QStringLiteral("--backend"), standInBackend, QStringLiteral("--dsn"), dsn,
                         QStringLiteral("start")})
                      .code,
                  0);
        EXPECT_TRUE(reports().isEmpty()) << kind;
        EXPECT_TRUE(backendCalls().contains(QStringLiteral("captureCrashReport %1").arg(text.size())));
    }
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(reportsFolder()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(CrashProbeTest, WithoutABackEndTheNewestTenReportsStay)
{
    makeFolder(QStringLiteral("home/.cache/vistrel/CrashReports"));
    for (int index = 0; index < 12; ++index) {
        const QString file = writeFile(QStringLiteral("home/.cache/vistrel/CrashReports/old-%1.crash")
                                           .arg(index, 2, 10, QLatin1Char('0')),
                                       "report\n");
        // Files written in a quick loop could share a timestamp. Setting the times one second
        // apart makes old-00 clearly the oldest and old-11 the newest.
        const utimbuf times{1700000000 + index, 1700000000 + index};
        ::utime(QFile::encodeName(file).constData(), &times);
    }
    EXPECT_EQ(probe({QStringLiteral("--backend"), path(QStringLiteral("none.so")), QStringLiteral("--dsn"),
                     dsn, QStringLiteral("start")})
                  .code,
              0);
    QStringList expected;
    // Of twelve reports the two oldest, old-00 and old-01, are removed, which leaves indexes 2 to
    // 11.
    for (int index = 2; index < 12; ++index) {
        expected.append(QStringLiteral("old-%1.crash").arg(index, 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(reports(), expected);
}

TEST_F(CrashProbeTest, AFaultWhileAnotherThreadAllocatesStillWritesWholeReports)
{
    // Each start keeps the newest ten reports; every report on disk must be whole after every run.
    for (int run = 0; run < 200; ++run) {
        // Whether the fault lands in the middle of an allocation is a matter of timing, so one run
        // proves little; many runs make the bad moment likely.
        const Run result = probe({QStringLiteral("crash"), QStringLiteral("segv-busy")});
        ASSERT_EQ(result.status, QProcess::CrashExit) << run;
        ASSERT_EQ(result.code, SIGSEGV) << run;
        for (const QString& name : reports()) {
            const QByteArray text = report(name);
            ASSERT_TRUE(text.startsWith("program: ") && text.contains("signal: 11 SIGSEGV") &&
                        text.endsWith("end of report\n"))
                << run << " " << name.toStdString() << "\n"
                << text.constData();
        }
    }
    // Pruning happens at start, before the crash: the last run cut the folder to keptReports and
    // then added its own report.
    EXPECT_EQ(reports().size(), Diagnostics::keptReports + 1);
}
