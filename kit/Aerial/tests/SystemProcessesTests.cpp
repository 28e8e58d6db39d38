#include "AerialError.h"
#include "AerialTestSupport.h"
#include "ProcSystemProcesses.h"
#include "TemporaryFolderTest.h"

#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Keeps one stand-in process running under a name, starting it again whenever it ends, as the system
// does for its wallpaper services.
class Supervisor : public QObject {
public:
    Supervisor(const QString& program, bool ignoreTerminate)
        : program_(program), ignoreTerminate_(ignoreTerminate)
    {
        start();
    }
    ~Supervisor() override
    {
        stopping_ = true;
        if (process_) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
    qint64 pid() const { return process_ ? process_->processId() : 0; }

private:
    void start()
    {
        process_ = std::make_unique<QProcess>();
        if (ignoreTerminate_) {
            process_->setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
        }
        QObject::connect(process_.get(), &QProcess::finished, this, [this] {
            if (!stopping_) {
                QMetaObject::invokeMethod(
                    this, [this] { start(); }, Qt::QueuedConnection);
            }
        });
        process_->start(program_, {QStringLiteral("600")});
        process_->waitForStarted(2000);
    }

    QString program_;
    bool ignoreTerminate_;
    bool stopping_ = false;
    std::unique_ptr<QProcess> process_;
};

class SystemProcessesTest : public TemporaryFolderTest {
protected:
    QString standIn(const QString& name)
    {
        const QString target = makeFolder(QStringLiteral("bin")) + QLatin1Char('/') + name;
        QFile::copy(QStringLiteral("/bin/sleep"), target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return target;
    }

    std::unique_ptr<AerialManager> manager(ManualClock& clock)
    {
        AerialEnvironment environment;
        environment.systemRoot = path(QStringLiteral("system"));
        environment.systemMajorVersion = 27;
        environment.clock = &clock;
        return std::make_unique<AerialManager>(AerialSystemMode::modern, environment);
    }

    // Real processes need real time to end and start again, also on a loaded machine: each 10 ms of the
    // manual clock lets at least 5 ms pass for them.
    template <typename T> static auto run(QCoro::Task<T> task, ManualClock& clock)
    {
        return TaskWaiter::wait(std::move(task), [&clock] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
            clock.advance(10);
        });
    }
};

} // namespace

TEST_F(SystemProcessesTest, RestartObservesTheServiceEndAndComeBack)
{
    const QString name = QStringLiteral("WallpaperAgent");
    Supervisor supervisor(standIn(name), false);
    ProcSystemProcesses processes;
    const qint64 first = supervisor.pid();
    ASSERT_EQ(processes.processIdentifiers(name), QSet<qint32>{qint32(first)});

    ManualClock clock;
    auto aerial = manager(clock);
    run(aerial->restartWallpaperServices(false), clock);
    const QSet<qint32> now = processes.processIdentifiers(name);
    EXPECT_EQ(now.size(), 1);
    EXPECT_FALSE(now.contains(qint32(first)));
}

// The extension's name keeps this test apart from the agent's stand-in of the test above when both run at
// once.
TEST_F(SystemProcessesTest, AServiceThatWillNotExitFailsTheRefreshAndIsEndedForGood)
{
    const QString name = QStringLiteral("WallpaperAerialsExtension");
    Supervisor supervisor(standIn(name), true);
    ProcSystemProcesses processes;
    const qint32 first = qint32(supervisor.pid());
    ManualClock clock;
    auto aerial = manager(clock);
    try {
        run(aerial->restartWallpaperServices(true), clock);
        ADD_FAILURE() << "the refresh succeeded";
    } catch (const AerialError& error) {
        EXPECT_EQ(
            error.localizedDescription(),
            QStringLiteral("Invalid manifest: WallpaperAerialsExtension did not exit during the wallpaper "
                           "service refresh"));
    }
    for (int i = 0; i < 200 && processes.processIdentifiers(name).contains(first); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(processes.processIdentifiers(name).contains(first));
}
