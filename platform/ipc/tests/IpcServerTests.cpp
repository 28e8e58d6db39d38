#include "IpcClient.h"
#include "IpcError.h"
#include "IpcFrameBuffer.h"
#include "IpcPeer.h"
#include "IpcServer.h"
#include "TemporaryFolderTest.h"

#include "AwaitTask.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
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
    std::unique_ptr<IpcServer> serve(const QStringList& allowed)
    {
        auto server = std::make_unique<IpcServer>(socketPath(), allowed);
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
