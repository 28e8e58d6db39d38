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
        // A main bundle of our own around a copy of the agent; the sender copied in as its executable.
        const QString client =
            makeFolder(QStringLiteral("Vistrel.app/Contents/Resources/VistrelWallpaper.app/Contents/MacOS"));
        ASSERT_TRUE(QFile::copy(
            agentBundle + QStringLiteral("/Contents/Info.plist"),
            path(QStringLiteral("Vistrel.app/Contents/Resources/VistrelWallpaper.app/Contents/Info.plist"))));
        ASSERT_TRUE(QFile::copy(agentBundle + QStringLiteral("/Contents/MacOS/VistrelWallpaper"),
                                client + QStringLiteral("/VistrelWallpaper")));
        writeFile(QStringLiteral("Vistrel.app/Contents/Info.plist"), mainInfoPlist());
        makeFolder(QStringLiteral("Vistrel.app/Contents/MacOS"));
        mainExecutable_ = path(QStringLiteral("Vistrel.app/Contents/MacOS/Vistrel"));
        ASSERT_TRUE(QFile::copy(senderProgram, mainExecutable_));
        QFile::setPermissions(mainExecutable_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(client + QStringLiteral("/VistrelWallpaper"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        client_ = client + QStringLiteral("/VistrelWallpaper");
        // Its log, shown as the test's own.
        QObject::connect(&agent_, &QProcess::readyReadStandardError, [this] {
            const QByteArray text = agent_.readAllStandardError();
            log_ += text;
            fputs(text.constData(), stderr);
        });
        launch();
    }

    void launch()
    {
        Preferences suite(SharedSettings::suiteName());
        suite.set(SharedSettings::clientInfo(), std::nullopt);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        analyticsRecord_ = path(QStringLiteral("analytics.jsonl"));
        environment.insert(QStringLiteral("VISTREL_ANALYTICS_RECORD"), analyticsRecord_);
        agent_.setProcessEnvironment(environment);
        agent_.setProcessChannelMode(QProcess::SeparateChannels);
        agent_.start(client_, {});
        ASSERT_TRUE(agent_.waitForStarted());

        // Launched once it has reported itself in the suite; it subscribes right after.
        ASSERT_TRUE(
            processEventsUntil([&] { return suite.storedValues().contains(QStringLiteral("clientInfo")); }));
        processEventsUntil([] { return false; }, 500);
    }

    void TearDown() override
    {
        if (agent_.state() != QProcess::NotRunning) {
            agent_.kill();
            agent_.waitForFinished();
        }
    }

    void send(const QString& program, const QString& argument)
    {
        QProcess sender;
        sender.start(program, {argument});
        ASSERT_TRUE(sender.waitForFinished(10000));
        ASSERT_EQ(sender.exitCode(), 0);
    }

    // What the agent logged: its standard error, or its entries in the journal where one runs.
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

    QString client_;
    QByteArray log_;
    qint64 agentPid_ = 0;
    QString mainExecutable_;
    QString analyticsRecord_;
    QProcess agent_;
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

TEST_F(AgentTerminationTest, TerminateAndHangUpSignalsQuitAsTheMenuDoes)
{
    for (const int number : {SIGTERM, SIGHUP}) {
        const QString name = QStringLiteral("SIG") + QString::fromLatin1(sigabbrev_np(number));
        if (agent_.state() == QProcess::NotRunning) {
            log_.clear();
            launch();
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
