/*
 * Drives the analytics client against a real HTTP server on the loopback address, with a manual
 * clock in place of real time, so batching, the flush interval and retries are tested without
 * waiting for them. Two things move a test forward: advancing the clock fires timers, and running
 * the event loop moves network traffic. Server and client share one thread, so a test has to keep
 * processing events for a request to be received and answered. The last test runs a separate
 * program against the same server.
 */
#include "Analytics.h"
#include "EventWait.h"
#include "HttpAnalyticsClient.h"
#include "ManualClock.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr auto key = "0123456789abcdef0123456789abcdef";

// An HTTP/1.1 server on 127.0.0.1 that keeps every request and answers with the next scripted
// status (200 when the script is used up).
class LoopbackServer : public QObject {
public:
    struct Request {
        QByteArray requestLine;
        QMap<QByteArray, QByteArray> headers;
        QJsonArray events;
    };

    // No port is given, so the system picks a free one and url() asks the server for it.
    LoopbackServer()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the loop takes them all.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    // The host can be replaced while the port stays this server's, which gives a URL with a
    // foreign name.
    QUrl url(const QString& host = QStringLiteral("127.0.0.1")) const
    {
        return QUrl(QStringLiteral("http://%1:%2/batch").arg(host).arg(server_.serverPort()));
    }

    // In order of arrival, so tests can pick a request by its index.
    QList<Request> requests;
    QList<int> statuses;

private:
    // TCP delivers bytes in arbitrary pieces, so they collect in a buffer per connection until a
    // whole request is there. An incomplete header or body stays in the buffer for the next
    // readyRead, and the loop handles several requests that arrived together.
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            Request request;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            request.requestLine = lines.first().trimmed();
            for (qsizetype index = 1; index < lines.size(); ++index) {
                const qsizetype colon = lines[index].indexOf(':');
                request.headers.insert(lines[index].left(colon).trimmed().toLower(),
                                       lines[index].mid(colon + 1).trimmed());
            }
            const qsizetype length = request.headers.value("content-length").toLongLong();
            // The 4 is the blank line that ends the headers. With the headers ending at offset 200
            // and a length of 50, the buffer must hold 254 bytes.
            if (buffer.size() < end + 4 + length) {
                return;
            }
            const QByteArray body = buffer.mid(end + 4, length);
            // Takes off just this request; whatever follows is the start of the next one.
            buffer.remove(0, end + 4 + length);
            request.events = QJsonDocument::fromJson(body).object().value(QStringLiteral("events")).toArray();
            requests.append(request);
            const int status = statuses.isEmpty() ? 200 : statuses.takeFirst();
            // The zero length tells the client that the answer is complete while the connection
            // stays open for the next batch.
            socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(status) +
                          " Status\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n");
        }
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

class HttpAnalyticsClientTest : public TemporaryFolderTest {
protected:
    // All clients of a test share the clock, the log and the install folder. The logger points
    // into the fixture, so a client must not outlive it.
    std::unique_ptr<HttpAnalyticsClient> makeClient(const QUrl& url)
    {
        AnalyticsConfiguration configuration;
        configuration.apiKey = QString::fromLatin1(key);
        configuration.serverUrl = url;
        configuration.instanceName = QStringLiteral("tests");
        configuration.logger = [this](const QString& message) { log_.append(message); };
        return std::make_unique<HttpAnalyticsClient>(configuration, clock_, path(QStringLiteral("install")));
    }
    static void send(HttpAnalyticsClient& client, int count)
    {
        for (int index = 0; index < count; ++index) {
            client.track(QStringLiteral("event_%1").arg(index), QVariantMap{{QStringLiteral("n"), index}});
        }
    }
    // A loopback port nothing listens on.
    static QUrl closedPortUrl()
    {
        // Listening for a moment gets a port that is free; once it is closed, connecting to it is
        // refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1/batch").arg(port));
    }
    // A request is recorded before its answer is written, so when this returns the client may not
    // have seen the status yet. Tests therefore wait separately for the queue or the timers to
    // change.
    bool waitForRequests(int count)
    {
        return processEventsUntil([&] { return server_.requests.size() >= count; });
    }

    ManualClock clock_;
    LoopbackServer server_;
    QStringList log_;
};

} // namespace

TEST_F(HttpAnalyticsClientTest, ThirtyEventsGoAsOnePostWithTheKeyInAHeaderOnly)
{
    auto client = makeClient(server_.url());
    send(*client, 29);
    // Gives an early send the chance to show up; without it the check below would pass even if 29
    // events were enough to trigger one.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server_.requests.isEmpty());
    send(*client, 1);
    ASSERT_TRUE(waitForRequests(1));
    const LoopbackServer::Request& request = server_.requests.first();
    EXPECT_EQ(request.requestLine, QByteArray("POST /batch HTTP/1.1"));
    EXPECT_EQ(request.headers.value("x-api-key"), QByteArray(key));
    EXPECT_FALSE(request.requestLine.contains(key));
    ASSERT_EQ(request.events.size(), 30);
    const QJsonObject first = request.events.first().toObject();
    EXPECT_EQ(first.value(QStringLiteral("event_type")).toString(), QStringLiteral("event_0"));
    EXPECT_EQ(first.value(QStringLiteral("event_properties")).toObject().value(QStringLiteral("n")).toInt(),
              0);
    EXPECT_EQ(first.value(QStringLiteral("device_id")).toString(), client->installId());
    // Events stay queued while their request is under way and leave only once the answer has been
    // handled.
    EXPECT_TRUE(processEventsUntil([&] { return client->queuedCount() == 0; }));
}

TEST_F(HttpAnalyticsClientTest, FewerEventsGoWhenTheIntervalHasPassed)
{
    auto client = makeClient(server_.url());
    send(*client, 3);
    // One millisecond short of the 30000 ms interval, so the next advance of 1 is what triggers
    // the send.
    clock_.advance(29999);
    QCoreApplication::processEvents();
    EXPECT_TRUE(server_.requests.isEmpty());
    clock_.advance(1);
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server_.requests.first().events.size(), 3);
}

TEST_F(HttpAnalyticsClientTest, AServerErrorIsRetriedAndLosesNothingAClientErrorDropsTheBatch)
{
    // In order: the first batch fails, its retry succeeds, and the second batch is rejected.
    server_.statuses = {500, 200, 400};
    auto client = makeClient(server_.url());
    send(*client, 30);
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(processEventsUntil([&] { return clock_.pendingCount() == 2; })); // the interval and the retry
    EXPECT_EQ(client->queuedCount(), 30);
    clock_.advance(HttpAnalyticsClient::firstRetryMillis);
    ASSERT_TRUE(waitForRequests(2));
    // The retry carries the same events in the same order.
    EXPECT_EQ(server_.requests[1].events, server_.requests[0].events);
    ASSERT_TRUE(processEventsUntil([&] { return client->queuedCount() == 0; }));

    // These 30 meet the 400. The queue empties although nothing was accepted, since such a batch
    // is dropped and not retried.
    send(*client, 30);
    ASSERT_TRUE(waitForRequests(3));
    ASSERT_TRUE(processEventsUntil([&] { return client->queuedCount() == 0; }));
    EXPECT_TRUE(log_.last().contains(QStringLiteral("HTTP 400")));
}

TEST_F(HttpAnalyticsClientTest, ARefusedConnectionKeepsTheEventsAndTheRetriesWaitLonger)
{
    auto client = makeClient(closedPortUrl());
    send(*client, 30);
    // The retry timer has to exist before the clock moves, or the advance would pass without
    // firing it.
    ASSERT_TRUE(processEventsUntil([&] { return clock_.pendingCount() == 2; }));
    clock_.advance(HttpAnalyticsClient::firstRetryMillis);
    // One line for the first refusal and one for the refused retry; the announced delay doubles
    // from 1000 to 2000 ms.
    ASSERT_TRUE(processEventsUntil([&] { return log_.size() == 2; }));
    EXPECT_TRUE(log_[0].contains(QStringLiteral("retrying in 1000 ms")));
    EXPECT_TRUE(log_[1].contains(QStringLiteral("retrying in 2000 ms")));
    EXPECT_EQ(client->queuedCount(), 30);
}

TEST_F(HttpAnalyticsClientTest, OnlyHttpsOrHttpToThisMachineIsUsed)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    // HTTPS may go to any named host, plain HTTP only to a loopback address. A name that merely
    // begins with "localhost" does not count, nor does another scheme or a URL without a host.
    const Case cases[] = {{"https://analytics.example.org/batch", true},
                          {"http://127.0.0.1:9/batch", true},
                          {"http://[::1]:9/batch", true},
                          {"http://analytics.example.org/batch", false},
                          {"http://localhost.example.org/batch", false},
                          {"ftp://127.0.0.1/batch", false},
                          {"https:///batch", false}};
    for (const Case& testCase : cases) {
        EXPECT_EQ(HttpAnalyticsClient::isAllowedServer(QUrl(QString::fromLatin1(testCase.url))),
                  testCase.allowed)
            << testCase.url;
    }
    auto client = makeClient(server_.url(QStringLiteral("localhost.example.org")));
    send(*client, 30);
    clock_.advance(30000);
    // Nothing was kept for a refused server, neither at the 30 event mark nor after the interval.
    EXPECT_EQ(client->queuedCount(), 0);
    EXPECT_TRUE(log_.first().contains(QStringLiteral("refused")));
}

TEST_F(HttpAnalyticsClientTest, AtMostAThousandEventsWaitAndADiscardDropsThem)
{
    auto client = makeClient(closedPortUrl());
    // A single event sent by the interval and refused leaves a retry pending, the state the rest
    // of this test depends on.
    send(*client, 1);
    clock_.advance(30000);
    ASSERT_TRUE(processEventsUntil([&] { return clock_.pendingCount() == 2; }));
    // Every later flush waits for the retry, so the queue only grows.
    send(*client, 1500);
    // 1501 events were tracked by now, so the limit must have dropped some.
    EXPECT_EQ(client->queuedCount(), HttpAnalyticsClient::maximumQueuedEvents);
    client->discardPending();
    EXPECT_EQ(client->queuedCount(), 0);
}

TEST_F(HttpAnalyticsClientTest, TheInstallIdIsRandomPrivateAndKept)
{
    // The first client is destroyed at the end of the block, so the second can only learn the ID
    // from the install folder.
    QString first;
    {
        auto client = makeClient(server_.url());
        first = client->installId();
    }
    EXPECT_EQ(makeClient(server_.url())->installId(), first);
    // Parsing gives a null UUID for text that is not one.
    EXPECT_FALSE(QUuid::fromString(first).isNull());
    struct stat status {};
    ASSERT_EQ(
        ::stat(QFile::encodeName(path(QStringLiteral("install/tests.install-id"))).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(HttpAnalyticsClientTest, TheProbeConfiguresAsAProgramDoesAndSendsBeforeItQuits)
{
    const auto runProbe = [this](const QStringList& arguments) {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedChannels);
        probe.start(QStringLiteral(VISTREL_ANALYTICS_PROBE), arguments);
        // The server answers from this thread's event loop. A blocking wait for the probe would
        // leave its requests unanswered.
        EXPECT_TRUE(processEventsUntil([&] { return probe.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        return probe.exitCode();
    };
    // The child inherits the environment, which is how the key and the server reach it.
    environment_.set("VISTREL_ANALYTICS_API_KEY", key);
    environment_.set("VISTREL_ANALYTICS_URL", server_.url().toEncoded());
    ASSERT_EQ(runProbe({QStringLiteral("--count"), QStringLiteral("31"), QStringLiteral("playlist_created"),
                        QStringLiteral("size=4")}),
              0);
    // The app_id tag and 29 events at the 30th, the last two at quit.
    ASSERT_EQ(server_.requests.size(), 2);
    EXPECT_EQ(server_.requests[0].events.size(), 30);
    EXPECT_EQ(
        server_.requests[0].events[0].toObject().value(QStringLiteral("user_properties")).toObject().keys(),
        QStringList{QStringLiteral("app_id")});
    const QJsonObject last = server_.requests[1].events.last().toObject();
    EXPECT_EQ(server_.requests[1].events.size(), 2);
    EXPECT_EQ(last.value(QStringLiteral("event_type")).toString(), QStringLiteral("playlist_created"));
    // A string and not a number, because the probe passes its command line values on as text.
    EXPECT_EQ(
        last.value(QStringLiteral("event_properties")).toObject().value(QStringLiteral("size")).toString(),
        QStringLiteral("4"));

    // Opted out in the shared suite: nothing at all.
    Preferences suite(SharedSettings::suiteName());
    // The probe is another process, so the opt-out reaches it through the stored settings.
    suite.set(Analytics::optOut(), true);
    ASSERT_EQ(runProbe({QStringLiteral("app_launched")}), 0);
    EXPECT_EQ(server_.requests.size(), 2);
    // The option without its number is a usage error.
    EXPECT_EQ(runProbe({QStringLiteral("--count")}), 64);
}
