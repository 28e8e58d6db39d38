#include "HandedSocketFrames.h"
#include "IpcClient.h"
#include "IpcError.h"
#include "IpcFrameBuffer.h"
#include "IpcPeer.h"
#include "IpcServer.h"
#include "TemporaryFolderTest.h"

#include "AwaitTask.h"
#include "EventWait.h"
#include "IpcRefusalLog.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const IpcRoute<QString, QString> echo{"echo"};
const IpcRoute<IpcNone, bool> flag{"flag"};
const IpcRoute<bool, QString> wrongEcho{"echo"};

QString selfExecutable()
{
    return QFileInfo("/proc/self/exe").canonicalFilePath();
}

class IpcServerTests : public TemporaryFolderTest {
protected:
    // A server that allows `allowed` and counts the handlers it ran.
    std::unique_ptr<IpcServer> serve(const QStringList& allowed, IpcServer::Limits limits = {})
    {
        auto server = std::make_unique<IpcServer>(socketPath(), allowed, limits);
        server->handle<QString, QString>(echo, [this](const QString& text) {
            ++handled;
            return "echo: " + text;
        });
        server->handle<IpcNone, bool>(flag, [this](const IpcNone&) {
            ++handled;
            return true;
        });
        server->setErrorHandler([this](const IpcError& error) { reported << error.message(); });
        server->listen();
        return server;
    }

    QString socketPath() const { return path("runtime/test.sock"); }

    template <typename Reply> IpcError::Code failureOf(QCoro::Task<Reply> task)
    {
        try {
            awaitTask(std::move(task));
        } catch (const IpcError& error) {
            return error.errorCode();
        }
        ADD_FAILURE() << "the request succeeded";
        return IpcError::Code::handlerFailed;
    }

    // A raw connection that has been greeted (accepted or refused).
    std::unique_ptr<QLocalSocket> greeted()
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(socketPath());
        EXPECT_TRUE(socket->waitForConnected(5000));
        EXPECT_TRUE(processEventsUntil([&] { return socket->bytesAvailable() > 0; }));
        socket->readAll();
        return socket;
    }

    static QByteArray echoFrame(const QString& text)
    {
        return IpcFrameBuffer::encode(QJsonObject{{"route", "echo"}, {"message", text}});
    }

    static QByteArray rawFrame(const QByteArray& payload)
    {
        QByteArray frame(4, Qt::Uninitialized);
        qToBigEndian(quint32(payload.size()), frame.data());
        return frame + payload;
    }

    // The next `count` frames the server sends on a greeted connection; fewer when it closes first.
    static QList<QJsonObject> answers(QLocalSocket& socket, qsizetype count)
    {
        IpcFrameBuffer frames;
        QList<QJsonObject> received;
        processEventsUntil([&] {
            frames.append(socket.readAll());
            while (const auto frame = frames.next()) {
                received << *frame;
            }
            return received.size() >= count || socket.state() != QLocalSocket::ConnectedState;
        });
        return received;
    }

    int handled = 0;
    QStringList reported;
};

} // namespace

TEST_F(IpcServerTests, AnAllowedClientGetsTypedRepliesAndErrorsAsValues)
{
    const auto server = serve({selfExecutable()});
    const IpcClient client(socketPath());

    EXPECT_EQ(awaitTask(client.send(echo, QString("hello"))), "echo: hello");
    EXPECT_EQ(awaitTask(client.send(echo, QString())), "echo: ");
    EXPECT_TRUE(awaitTask(client.send(flag)));
    EXPECT_EQ(handled, 3);

    EXPECT_EQ(failureOf(client.send(IpcRoute<IpcNone, bool>{"missing"})), IpcError::Code::unknownRoute);
    EXPECT_EQ(failureOf(client.send(wrongEcho, true)), IpcError::Code::invalidMessage);
    // A reply of another type than the route's fails on the client's side.
    EXPECT_EQ(failureOf(client.send(IpcRoute<IpcNone, QString>{"flag"})), IpcError::Code::invalidMessage);
    EXPECT_EQ(handled, 4);
}

TEST_F(IpcServerTests, RefusesAClientThatIsNotOnTheAllowListBeforeAnyHandler)
{
    // The same program at another path is another client.
    const QString copy = path("elsewhere/client");
    QDir().mkpath(path("elsewhere"));
    ASSERT_TRUE(QFile::copy(selfExecutable(), copy));
    const auto server = serve({copy});

    EXPECT_EQ(failureOf(IpcClient(socketPath()).send(echo, QString("hi"))), IpcError::Code::peerRefused);
    EXPECT_EQ(handled, 0);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QString("pid %1").arg(::getpid()))) << reported[0].toStdString();
    EXPECT_TRUE(reported[0].contains(selfExecutable())) << reported[0].toStdString();
}

TEST_F(IpcServerTests, AClientRefusesAServerOfAnotherUser)
{
    const auto server = serve({selfExecutable()});
    const IpcClient client(socketPath(), ::geteuid() + 1000);

    EXPECT_EQ(failureOf(client.send(echo, QString("secret"))), IpcError::Code::serverNotTrusted);
    EXPECT_EQ(handled, 0);
}

TEST_F(IpcServerTests, AFrameOverTheCapEndsTheConnectionWithAnError)
{
    const auto server = serve({selfExecutable()});
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    ASSERT_TRUE(socket.waitForConnected(5000));
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian(quint32(IpcFrameBuffer::defaultCap + 1), header.data());
    socket.write(header);
    socket.flush();

    // After the greeting that accepts this client comes the error.
    IpcFrameBuffer frames;
    std::optional<QJsonObject> reply;
    while (!(reply && reply->contains("error")) && socket.state() == QLocalSocket::ConnectedState) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        frames.append(socket.readAll());
        while (const auto frame = frames.next()) {
            reply = frame;
        }
    }
    ASSERT_TRUE(reply);
    EXPECT_EQ(IpcError::fromJson(reply->value("error").toObject()).errorCode(),
              IpcError::Code::frameTooLarge);
    while (socket.state() == QLocalSocket::ConnectedState) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    EXPECT_EQ(handled, 0);
}

TEST_F(IpcServerTests, EachMalformedRequestIsAnsweredWithWhatIsWrongWithIt)
{
    const auto server = serve({selfExecutable()});
    struct Case {
        QByteArray payload;
        IpcError::Code code;
        const char* message;
    };
    const Case cases[] = {
        {"[1]", IpcError::Code::malformedFrame, "A frame is an array, not a JSON object"},
        {"1", IpcError::Code::malformedFrame, "A frame is a number, not a JSON object"},
        {"\"echo\"", IpcError::Code::malformedFrame, "A frame is text, not a JSON object"},
        {"null", IpcError::Code::malformedFrame, "A frame is null, not a JSON object"},
        {"{\"route\": \"echo\",", IpcError::Code::malformedFrame,
         "A frame is not JSON: unterminated object at byte 17"},
        {"", IpcError::Code::malformedFrame, "A frame is not JSON: illegal value at byte 0"},
        {R"({"message": "hi"})", IpcError::Code::malformedFrame, "A request names no route"},
        {R"({"route": 1})", IpcError::Code::malformedFrame, "A request's route is a number, not text"},
        {R"({"route": ["echo"]})", IpcError::Code::malformedFrame, "A request's route is an array, not text"},
        {R"({"route": "echo", "message": 1})", IpcError::Code::invalidMessage, "Expected text"},
        {R"({"route": "nowhere"})", IpcError::Code::unknownRoute, "No route \"nowhere\""},
    };
    int reportedBefore = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.payload.toStdString());
        const auto socket = greeted();
        socket->write(rawFrame(test.payload));
        const QList<QJsonObject> received = answers(*socket, 1);
        ASSERT_EQ(received.size(), 1);
        ASSERT_TRUE(received[0].contains("error")) << QJsonDocument(received[0]).toJson().toStdString();
        const IpcError error = IpcError::fromJson(received[0].value("error").toObject());
        EXPECT_EQ(error.errorCode(), test.code);
        EXPECT_EQ(error.message(), QString::fromUtf8(test.message));
        // The log has the first few of them.
        if (reportedBefore < IpcServer::reportedFailuresPerInterval) {
            ASSERT_EQ(reported.size(), ++reportedBefore);
            EXPECT_EQ(reported.last(), QString::fromUtf8(test.message));
        }
    }
    EXPECT_EQ(reported.size(), IpcServer::reportedFailuresPerInterval);
    EXPECT_EQ(handled, 0);
}

TEST_F(IpcServerTests, FailedRequestsAreReportedAFewPerIntervalThenAsACount)
{
    IpcServer::Limits limits;
    limits.refusalReportIntervalMilliseconds = 3000;
    const auto server = serve({selfExecutable()}, limits);
    // 990 unknown routes on one connection, and 10 frames that are no object, each ending its connection.
    const auto socket = greeted();
    QByteArray unknown;
    for (int i = 0; i < 990; ++i) {
        unknown += IpcFrameBuffer::encode(QJsonObject{{"route", QString("nowhere-%1").arg(i)}});
    }
    socket->write(unknown);
    const QList<QJsonObject> received = answers(*socket, 990);
    ASSERT_EQ(received.size(), 990);
    EXPECT_TRUE(std::all_of(received.begin(), received.end(), [](const QJsonObject& answer) {
        return IpcError::fromJson(answer.value("error").toObject()).errorCode() ==
               IpcError::Code::unknownRoute;
    }));
    for (int i = 0; i < 10; ++i) {
        const auto bad = greeted();
        bad->write(rawFrame("[1]"));
        ASSERT_EQ(answers(*bad, 1).size(), 1);
    }
    ASSERT_EQ(reported.size(), IpcServer::reportedFailuresPerInterval);
    for (int i = 0; i < IpcServer::reportedFailuresPerInterval; ++i) {
        EXPECT_EQ(reported[i], QString("No route \"nowhere-%1\"").arg(i));
    }
    ASSERT_TRUE(processEventsUntil([&] { return reported.size() > IpcServer::reportedFailuresPerInterval; }));
    EXPECT_EQ(reported.last(), QString("Answered %1 more failed requests of %2 in the last minute")
                                   .arg(1000 - IpcServer::reportedFailuresPerInterval)
                                   .arg(selfExecutable()));
    // A failure after the summary is reported again, the interval's first line.
    const auto later = greeted();
    later->write(rawFrame(R"({"route": 1})"));
    ASSERT_EQ(answers(*later, 1).size(), 1);
    EXPECT_EQ(reported.last(), "A request's route is a number, not text");
}

TEST_F(IpcServerTests, ListensOnlyInAFolderThatOnlyItsUserMayChange)
{
    const QString open = makeFolder("open");
    QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::WriteOther | QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_THROW(IpcServer(open + "/s.sock", {}).listen(), IpcError);

    QFile::link(path("runtime"), path("linked"));
    EXPECT_THROW(IpcServer(path("linked/s.sock"), {}).listen(), IpcError);

    // Something at the socket's path that is not a socket is never removed.
    const QString file = writeFile("runtime/taken.sock", "keep");
    EXPECT_THROW(IpcServer(file, {}).listen(), IpcError);
    EXPECT_TRUE(QFileInfo::exists(file));

    // A missing last folder is created, for its user alone to change.
    IpcServer(path("runtime/fresh/s.sock"), {}).listen();
    EXPECT_EQ(QFileInfo(path("runtime/fresh")).permissions() &
                  (QFileDevice::WriteGroup | QFileDevice::WriteOther),
              0);
}

TEST_F(IpcServerTests, AProcessThatStartedAfterTheConnectionIsRefused)
{
    IpcPeer peer;
    peer.pid = ::getpid();
    // Our own start time is later than tick 0: as if our pid had been reused after the connection.
    EXPECT_THROW(peer.readProcess(0), IpcError);
    EXPECT_TRUE(peer.executable.isEmpty());

    peer.readProcess(IpcPeer::ticksSinceBoot());
    EXPECT_EQ(peer.executable, selfExecutable());
    EXPECT_EQ(peer.startTime, IpcPeer::processStartTime(::getpid()));
}

TEST_F(IpcServerTests, AHalfFrameIsClosedAtTheDeadlineAndAWholeOneIsNot)
{
    IpcServer::Limits limits;
    limits.frameDeadlineMilliseconds = 1000;
    const auto server = serve({selfExecutable()}, limits);
    const auto slow = greeted();
    const auto half = greeted();
    const QByteArray frame = echoFrame("slow");
    // The slow peer sends its frame in two halves within the deadline and is answered.
    slow->write(frame.left(3));
    half->write(frame.left(3));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    slow->write(frame.mid(3));
    ASSERT_TRUE(processEventsUntil([&] { return slow->bytesAvailable() > 0; }));
    EXPECT_EQ(handled, 1);

    ASSERT_TRUE(processEventsUntil([&] { return half->state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(slow->state(), QLocalSocket::ConnectedState);
    EXPECT_EQ(server->openConnections(), 1);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains("a frame did not arrive within 1000 ms")) << reported[0].toStdString();
}

TEST_F(IpcServerTests, PastTheConnectionCapTheConnectionIdleTheLongestIsClosed)
{
    IpcServer::Limits limits;
    limits.maximumConnections = 3;
    const auto server = serve({selfExecutable()}, limits);
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    for (int i = 0; i < 3; ++i) {
        sockets.push_back(greeted());
    }
    // The first one becomes the most recently active; the second is now idle the longest.
    sockets[0]->write(echoFrame("busy"));
    ASSERT_TRUE(processEventsUntil([&] { return sockets[0]->bytesAvailable() > 0; }));
    sockets.push_back(greeted());
    ASSERT_TRUE(processEventsUntil([&] { return sockets[1]->state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(server->openConnections(), 3);
    for (const int open : {0, 2, 3}) {
        EXPECT_EQ(sockets[open]->state(), QLocalSocket::ConnectedState) << open;
    }
    // A client still gets through; it closes the idlest of the others.
    EXPECT_EQ(awaitTask(IpcClient(socketPath()).send(echo, QString("hi"))), "echo: hi");
    EXPECT_LE(server->openConnections(), 3);
}

TEST_F(IpcServerTests, APeerThatNeverReadsIsClosedOnceItsUnsentRepliesPassTheCap)
{
    IpcServer::Limits limits;
    limits.maximumUnsentBytes = 256 * 1024;
    const auto server = serve({selfExecutable()}, limits);
    const auto flood = greeted();
    flood->setReadBufferSize(1024); // so that replies stay unread in the kernel and the server
    const QByteArray frame = echoFrame(QString(60 * 1024, 'p'));
    int sent = 0;
    const bool closed = processEventsUntil(
        [&] {
            while (sent < 10000 && flood->state() == QLocalSocket::ConnectedState &&
                   flood->bytesToWrite() < 1024 * 1024) {
                flood->write(frame);
                ++sent;
            }
            return flood->state() == QLocalSocket::UnconnectedState;
        },
        60000);
    ASSERT_TRUE(closed) << sent << " requests sent";
    EXPECT_LT(sent, 10000);
    EXPECT_EQ(server->openConnections(), 0);
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_TRUE(reported.last().contains("bytes of replies are unread")) << reported.last().toStdString();
}

TEST_F(IpcServerTests, RefusedPeersAreReportedOncePerIntervalWithACount)
{
    const QString copy = path("elsewhere/client");
    QDir().mkpath(path("elsewhere"));
    ASSERT_TRUE(QFile::copy(selfExecutable(), copy));
    IpcServer::Limits limits;
    limits.refusalReportIntervalMilliseconds = 3000;
    const auto server = serve({copy}, limits);
    for (int i = 0; i < 20; ++i) {
        greeted();
    }
    EXPECT_EQ(reported.size(), 1);
    ASSERT_TRUE(processEventsUntil([&] { return reported.size() == 2; }));
    EXPECT_EQ(reported[1],
              "Refused or closed 19 more connections of " + selfExecutable() + " in the last minute");
}

// A process that connects, forks and then runs an allowed program while the other process keeps the
// socket passes a check of the connecting process; whoever writes on the connection must be that
// process too.
TEST_F(IpcServerTests, OnlyTheProcessThatWasCheckedIsHeardOnItsConnection)
{
    const QString allowed = QFileInfo(QStandardPaths::findExecutable("cat")).canonicalFilePath();
    ASSERT_FALSE(allowed.isEmpty());
    const auto server = serve({allowed});
    struct Case {
        const char* mode;
        bool greeted; // the process that connected runs the allowed program when it is checked
        const char* refusal;
    };
    for (const Case& test : {Case{"parent-execs", true, "wrote on its connection"},
                             Case{"child-execs", false, "not an allowed client"}}) {
        SCOPED_TRACE(test.mode);
        reported.clear();
        QProcess client;
        const QList<QJsonObject> frames =
            handedSocketFrames(client, {test.mode, socketPath(), "echo", allowed});
        client.closeWriteChannel();
        EXPECT_TRUE(processEventsUntil([&] { return client.state() == QProcess::NotRunning; }));

        ASSERT_EQ(frames.size(), test.greeted ? 2 : 1);
        ASSERT_TRUE(frames.last().contains("error")) << QJsonDocument(frames.last()).toJson().toStdString();
        EXPECT_EQ(IpcError::fromJson(frames.last().value("error").toObject()).errorCode(),
                  IpcError::Code::peerRefused);
        EXPECT_EQ(handled, 0);
        ASSERT_EQ(reported.size(), 1);
        EXPECT_TRUE(reported[0].contains(test.refusal)) << reported[0].toStdString();
        if (test.greeted) {
            EXPECT_TRUE(reported[0].contains(allowed)) << reported[0].toStdString();
        }
    }
}

TEST_F(IpcServerTests, AProcessThatRunsAnotherProgramOnceAcceptedIsNoLongerHeard)
{
    const QString client = QFileInfo(IPC_HANDED_SOCKET_CLIENT_PATH).canonicalFilePath();
    const QString cat = QFileInfo(QStandardPaths::findExecutable("cat")).canonicalFilePath();
    ASSERT_FALSE(cat.isEmpty());
    const auto server = serve({client});
    QProcess process;
    process.start(client, {"execs-after-greeting", socketPath(), "echo", cat});
    ASSERT_TRUE(processEventsUntil([&] { return !reported.isEmpty() || handled > 0; }));
    EXPECT_TRUE(process.readLine().contains("accepted"));
    process.kill();
    EXPECT_TRUE(processEventsUntil([&] { return process.state() == QProcess::NotRunning; }));
    EXPECT_EQ(handled, 0);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains("the process now runs " + cat)) << reported[0].toStdString();
}

TEST(IpcRefusalLogTests, LogsTheFirstRefusalAndCountsTheRestUntilTheIntervalPassed)
{
    IpcRefusalLog log(1000);
    EXPECT_EQ(log.admit("/bin/a", 0), 0);
    EXPECT_EQ(log.admit("/bin/a", 10), std::nullopt);
    EXPECT_EQ(log.admit("/bin/b", 20), 0);
    EXPECT_EQ(log.admit("/bin/a", 999), std::nullopt);
    EXPECT_TRUE(log.takeDue(999).isEmpty());
    // Past the interval the next refusal is logged with the count, or the count is reported alone.
    EXPECT_EQ(log.admit("/bin/a", 1000), 2);
    EXPECT_EQ(log.admit("/bin/b", 1100), 0);
    EXPECT_EQ(log.admit("/bin/b", 1200), std::nullopt);
    const QList<IpcRefusalLog::Summary> due = log.takeDue(2200);
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due[0].key, "/bin/b");
    EXPECT_EQ(due[0].count, 1);
    EXPECT_EQ(log.admit("/bin/b", 2300), std::nullopt); // the summary was this interval's line
    EXPECT_EQ(log.takeDue(3200).size(), 1);
    EXPECT_TRUE(log.takeDue(4200).isEmpty());
    EXPECT_TRUE(log.isEmpty());
}

TEST(IpcRefusalLogTests, LogsABurstPerIntervalBeforeItCounts)
{
    IpcRefusalLog log(1000, 3);
    for (const qint64 at : {0, 10, 20}) {
        EXPECT_EQ(log.admit("ping", at), 0) << at;
    }
    EXPECT_EQ(log.admit("ping", 30), std::nullopt);
    EXPECT_EQ(log.admit("ping", 40), std::nullopt);
    EXPECT_EQ(log.admit("flag", 50), 0); // each key has a burst of its own
    const QList<IpcRefusalLog::Summary> due = log.takeDue(1000);
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due[0].key, "ping");
    EXPECT_EQ(due[0].count, 2);
    // The summary is the new interval's first line; two more are logged before counting resumes.
    EXPECT_EQ(log.admit("ping", 1010), 0);
    EXPECT_EQ(log.admit("ping", 1020), 0);
    EXPECT_EQ(log.admit("ping", 1030), std::nullopt);
    EXPECT_EQ(log.admit("ping", 2000), 1);
}
