#include "EventWait.h"
#include "PrivateJournal.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const QString agentBundle = QStringLiteral(VISTREL_AGENT_BUNDLE);
const QString senderProgram = QStringLiteral(TERMINATE_SENDER_PATH);

QByteArray mainInfoPlist()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>CFBundleExecutable</key><string>Vistrel</string>
<key>CFBundleIdentifier</key><string>com.norvane.Vistrel</string>
<key>CFBundleName</key><string>Vistrel</string>
</dict></plist>)";
}

class AgentTerminationTest : public TemporaryFolderTest {
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "needs a session bus (scripts/test provides one)";
        }
        analyticsRecord_ = path(QStringLiteral("analytics.jsonl"));
        mainExecutable_ = install(QStringLiteral("current"));
        // The current agent's log, shown as the test's own.
        QObject::connect(&agent_, &QProcess::readyReadStandardError, [this] {
            const QByteArray text = agent_.readAllStandardError();
            log_ += text;
            fputs(text.constData(), stderr);
        });
        startAgent(agent_, agentOf(QStringLiteral("current")));
    }

    void TearDown() override
    {
        for (QProcess* agent : {&agent_, &staleAgent_}) {
            if (agent->state() != QProcess::NotRunning) {
                agent->kill();
                agent->waitForFinished();
            }
        }
    }

    // A main bundle of our own in `folder` around a copy of the agent, the sender copied in as its
    // executable, which it returns.
    QString install(const QString& folder)
    {
        const QString main = folder + QStringLiteral("/Vistrel.app/Contents");
        const QString client =
            makeFolder(main + QStringLiteral("/Resources/VistrelWallpaper.app/Contents/MacOS"));
        EXPECT_TRUE(
            QFile::copy(agentBundle + QStringLiteral("/Contents/Info.plist"),
                        path(main + QStringLiteral("/Resources/VistrelWallpaper.app/Contents/Info.plist"))));
        EXPECT_TRUE(QFile::copy(agentBundle + QStringLiteral("/Contents/MacOS/VistrelWallpaper"),
                                client + QStringLiteral("/VistrelWallpaper")));
        writeFile(main + QStringLiteral("/Info.plist"), mainInfoPlist());
        makeFolder(main + QStringLiteral("/MacOS"));
        const QString executable = path(main + QStringLiteral("/MacOS/Vistrel"));
        EXPECT_TRUE(QFile::copy(senderProgram, executable));
        QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(client + QStringLiteral("/VistrelWallpaper"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return executable;
    }
    QString agentOf(const QString& folder) const
    {
        return path(folder +
                    QStringLiteral("/Vistrel.app/Contents/Resources/VistrelWallpaper.app/Contents/MacOS/"
                                   "VistrelWallpaper"));
    }

    // Returns once the agent has reported itself in the suite; it subscribes right after.
    void startAgent(QProcess& agent, const QString& executable)
    {
        Preferences suite(SharedSettings::suiteName());
        suite.set(SharedSettings::clientInfo(), std::nullopt);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("VISTREL_ANALYTICS_RECORD"), analyticsRecord_);
        agent.setProcessEnvironment(environment);
        agent.setProcessChannelMode(&agent == &agent_ ? QProcess::SeparateChannels
                                                      : QProcess::ForwardedErrorChannel);
        agent.start(executable, {});
        ASSERT_TRUE(agent.waitForStarted());
        ASSERT_TRUE(
            processEventsUntil([&] { return suite.storedValues().contains(QStringLiteral("clientInfo")); }));
        processEventsUntil([] { return false; }, 500);
    }

    void send(const QString& program, const QString& argument)
    {
        QProcess sender;
        sender.start(program, {argument});
        ASSERT_TRUE(sender.waitForFinished(10000));
        ASSERT_EQ(sender.exitCode(), 0);
    }

    // What the current agent logged: its standard error, or its entries in the journal where one runs.
    QString agentLog()
    {
        if (!PrivateJournal::isRunning()) {
            return QString::fromUtf8(log_);
        }
        PrivateJournal::sync();
        QProcess journal;
        journal.start(QStringLiteral("journalctl"),
                      {QStringLiteral("--no-pager"), QStringLiteral("-o"), QStringLiteral("cat"),
                       QStringLiteral("_PID=%1").arg(agentPid_)});
        journal.waitForFinished(30000);
        return QString::fromUtf8(journal.readAllStandardOutput());
    }

    QByteArray log_;
    qint64 agentPid_ = 0;
    QString mainExecutable_;
    QString analyticsRecord_;
    QProcess agent_;
    QProcess staleAgent_;
};

} // namespace

TEST_F(AgentTerminationTest, OnlyTheMainApplicationOfTheSameUserEndsTheAgent)
{
    const QString pid = QString::number(agent_.processId());

    // The same request from a program that is not the main application: refused.
    send(senderProgram, QStringLiteral("123,") + pid);
    EXPECT_FALSE(agent_.waitForFinished(1500));

    // From the main application, a list that does not name the agent: it keeps running.
    send(mainExecutable_, QStringLiteral("123, ") + pid);
    EXPECT_FALSE(agent_.waitForFinished(1500));

    send(mainExecutable_, QStringLiteral("123,") + pid);
    ASSERT_TRUE(agent_.waitForFinished(10000));
    EXPECT_EQ(agent_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(agent_.exitCode(), 0);
}

TEST_F(AgentTerminationTest, TheLaunchTagsTheClientAndSendsAppLaunched)
{
    ASSERT_TRUE(processEventsUntil([&] {
        QFile file(analyticsRecord_);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("app_launched");
    }));
    QFile record(analyticsRecord_);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        record.readAll(),
        QByteArray(
            "{\"call\":\"userProperties\",\"properties\":{\"app_id\":\"com.norvane.Vistrel.Wallpaper\"}}\n"
            "{\"call\":\"event\",\"eventType\":\"app_launched\",\"properties\":null}\n"));
}

TEST_F(AgentTerminationTest, TheMainApplicationOfAnotherInstallEndsAStaleAgent)
{
    // An older install elsewhere whose agent still runs beside the current one.
    install(QStringLiteral("old"));
    startAgent(staleAgent_, agentOf(QStringLiteral("old")));
    ASSERT_EQ(agent_.state(), QProcess::Running);

    // Sent again while the request finds the agent not yet listening.
    for (int attempt = 0; attempt < 5 && staleAgent_.state() != QProcess::NotRunning; ++attempt) {
        send(mainExecutable_, QString::number(staleAgent_.processId()));
        staleAgent_.waitForFinished(5000);
    }
    ASSERT_EQ(staleAgent_.state(), QProcess::NotRunning);
    EXPECT_EQ(staleAgent_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(staleAgent_.exitCode(), 0);
    // One agent left, the current install's.
    EXPECT_EQ(agent_.state(), QProcess::Running);
}

TEST_F(AgentTerminationTest, TerminateAndHangUpSignalsQuitAsTheMenuDoes)
{
    for (const int number : {SIGTERM, SIGHUP}) {
        const QString name = QStringLiteral("SIG") + QString::fromLatin1(sigabbrev_np(number));
        if (agent_.state() == QProcess::NotRunning) {
            log_.clear();
            startAgent(agent_, agentOf(QStringLiteral("current")));
        }
        agentPid_ = agent_.processId();
        ASSERT_EQ(::kill(pid_t(agentPid_), number), 0) << name.toStdString();
        ASSERT_TRUE(agent_.waitForFinished(30000)) << name.toStdString();
        EXPECT_EQ(agent_.exitStatus(), QProcess::NormalExit) << name.toStdString();
        EXPECT_EQ(agent_.exitCode(), 0) << name.toStdString();
        const QString log = agentLog();
        EXPECT_TRUE(log.contains(QStringLiteral("Received %1, quitting").arg(name))) << name.toStdString();
        EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("Vistrel Wallpaper .* quitting\\."))))
            << name.toStdString();
    }
}
