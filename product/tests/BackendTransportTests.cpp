#include "ApiError.h"
#include "AwaitTask.h"
#include "BackendStandIn.h"
#include "BackendTransport.h"
#include "BackendTransportError.h"
#include "GetNoticesResponse.h"
#include "LocalHttpServer.h"
#include "StandardPreferences.h"
#include "TemporaryFolderTest.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

class BackendTransportTests : public TemporaryFolderTest {
protected:
    void SetUp() override { ASSERT_TRUE(standIn_.listen()); }

    QUrl url(const QString& function) const { return QUrl(standIn_.baseURL() + function); }

    // The message of the ApiError the post throws; empty when it throws none.
    QString apiErrorOf(const QString& function)
    {
        try {
            awaitTask(BackendTransport::shared().post(url(function), "{}"));
        } catch (const ApiError& error) {
            return error.message();
        }
        return {};
    }

    BackendStandIn standIn_;
};

TEST_F(BackendTransportTests, PostsWithOneHeaderAndReturnsTheBody)
{
    standIn_.setReply(QStringLiteral("echo"), {200, R"({"ok":true})"});
    const BackendReply reply =
        awaitTask(BackendTransport::shared().post(url(QStringLiteral("echo")), R"({"a":1})"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, QByteArray(R"({"ok":true})"));
    ASSERT_EQ(standIn_.requests().size(), 1);
    const BackendStandIn::Request request = standIn_.requests().first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_TRUE(request.path.endsWith("/echo"));
    EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(request.body, QByteArray(R"({"a":1})"));
    EXPECT_TRUE(request.raw.startsWith("POST "));

    const QNetworkRequest made =
        BackendTransport::makeRequest(url(QStringLiteral("echo")), "application/json");
    EXPECT_EQ(made.rawHeaderList(), QList<QByteArray>{QByteArrayLiteral("Content-Type")});
    EXPECT_EQ(made.transferTimeout(), 60000);
}

TEST_F(BackendTransportTests, StatusesAndBodiesMapToTheirErrors)
{
    struct Case {
        QString function;
        BackendStandIn::Reply reply;
        QString message;
    };
    QByteArray large(9 * 1024 * 1024, 'x');
    const QList<Case> cases{
        {QStringLiteral("missing"), {404, QByteArray()}, QStringLiteral("Server error: 404 - ")},
        {QStringLiteral("broken"),
         {500, "database down", "text/plain"},
         QStringLiteral("Server error: 500 - database down")},
        {QStringLiteral("latin"),
         {503, QByteArray("caf\xe9"), "text/plain"},
         QStringLiteral("Server error: 503 - Unknown error")},
        {QStringLiteral("large"), {200, large}, QStringLiteral("Response too large")},
        {QStringLiteral("fine"), {204, QByteArray()}, QString()},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.function.toStdString());
        standIn_.setReply(entry.function, entry.reply);
        EXPECT_EQ(apiErrorOf(entry.function), entry.message);
    }
}

TEST_F(BackendTransportTests, TransportFailuresPassWithQtsCode)
{
    BackendStandIn::Reply closed;
    closed.closeUnanswered = true;
    standIn_.setReply(QStringLiteral("closed"), closed);
    EXPECT_THROW(awaitTask(BackendTransport::shared().post(url(QStringLiteral("closed")), "{}")),
                 BackendTransportError);

    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost));
    const quint16 port = unused.serverPort();
    unused.close();
    try {
        awaitTask(
            BackendTransport::shared().post(QUrl(QStringLiteral("http://127.0.0.1:%1/f").arg(port)), "{}"));
        ADD_FAILURE() << "no error";
    } catch (const BackendTransportError& error) {
        EXPECT_EQ(error.networkError(), QNetworkReply::ConnectionRefusedError);
        EXPECT_FALSE(error.localizedDescription().isEmpty());
    }
}

TEST_F(BackendTransportTests, RedirectsAreRefusedAndNeverFollowed)
{
    LocalHttpServer origin;
    LocalHttpServer elsewhere;
    ASSERT_TRUE(origin.listen());
    ASSERT_TRUE(elsewhere.listen());
    LocalHttpServer::Answer taken;
    taken.body = R"({"taken":true})";
    elsewhere.answer("/f", taken);
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        origin.answer("/f", LocalHttpServer::redirect(elsewhere.url("/f"), status));
        try {
            awaitTask(BackendTransport::shared().post(QUrl(QString::fromLatin1(origin.url("/f"))),
                                                      R"({"email":"someone@example.com"})"));
            ADD_FAILURE() << "no error";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Redirect not followed: %1").arg(status));
        }
    }
    EXPECT_EQ(origin.requests().size(), 5);
    EXPECT_EQ(elsewhere.connections(), 0);
}

TEST_F(BackendTransportTests, AnAnswerIsRefusedAsSoonAsItPassesTheLimit)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    // Past the limit, then nothing more and no end, and no transfer time-out to end the wait: only
    // what arrived can refuse it.
    LocalHttpServer::Answer stalled;
    stalled.chunkedBytes = BackendTransport::maximumBodySize + 1024 * 1024;
    stalled.unended = true;
    server.answer("/f", stalled);
    QNetworkRequest request =
        BackendTransport::makeRequest(QUrl(QString::fromLatin1(server.url("/f"))), "application/json");
    request.setTransferTimeout(0);
    try {
        awaitTask(BackendTransport::shared().send(request, "{}"));
        ADD_FAILURE() << "no error";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Response too large"));
    }
}

TEST_F(BackendTransportTests, AnAnswerThatTricklesInFailsAtTheDeadline)
{
    standardPreferences().set(BackendTransport::deadlineKey, 0.5);
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    LocalHttpServer::Answer trickle;
    trickle.chunkedBytes = 1024 * 1024;
    trickle.dripMilliseconds = 20;
    server.answer("/f", trickle);
    try {
        awaitTask(BackendTransport::shared().post(QUrl(QString::fromLatin1(server.url("/f"))), "{}"));
        ADD_FAILURE() << "no error";
    } catch (const BackendTransportError& error) {
        EXPECT_EQ(error.networkError(), QNetworkReply::TimeoutError);
        EXPECT_EQ(error.localizedDescription(), "The backend did not answer within 0.5 seconds");
    }
    EXPECT_GT(server.chunkedBytesSent(), 0) << "the answer had begun";
}

TEST_F(BackendTransportTests, ABackendThatAcceptsAndStaysSilentEndsAtTheTransferTimeOut)
{
    QTcpServer silent; // takes the connection and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QNetworkRequest request = BackendTransport::makeRequest(
        QUrl(QStringLiteral("http://127.0.0.1:%1/f").arg(silent.serverPort())), "application/json");
    request.setTransferTimeout(300);
    try {
        awaitTask(BackendTransport::shared().send(request, "{}"));
        ADD_FAILURE() << "no error";
    } catch (const BackendTransportError& error) {
        EXPECT_EQ(error.networkError(), QNetworkReply::TimeoutError);
        EXPECT_EQ(error.localizedDescription(), "The backend did not answer within 0.3 seconds");
    }
    EXPECT_TRUE(silent.hasPendingConnections()) << "the connection was taken";
}

TEST_F(BackendTransportTests, HeldAndDelayedRepliesArriveWhenReleased)
{
    BackendStandIn::Reply held{200, "{}"};
    held.held = true;
    standIn_.setReply(QStringLiteral("held"), held);
    QSignalSpy received(&standIn_, &BackendStandIn::requestReceived);
    auto task = BackendTransport::shared().post(url(QStringLiteral("held")), "{}");
    ASSERT_TRUE(received.wait(5000));
    standIn_.releaseHeld();
    EXPECT_EQ(awaitTask(std::move(task)).status, 200);
}

TEST(BackendStandInProgramTests, PrintsItsBaseAndLogsRequestsAsJsonLines)
{
    QProcess program;
    program.start(QStringLiteral(VISTREL_BACKEND_STANDIN_PATH),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--notices"),
                   QStringLiteral(VISTREL_NOTICES_DEMO_PATH)});
    ASSERT_TRUE(program.waitForReadyRead(10000));
    const QString base = QString::fromUtf8(program.readLine()).trimmed();
    EXPECT_TRUE(base.startsWith(QLatin1String("http://127.0.0.1:")));
    const BackendReply reply = awaitTask(BackendTransport::shared().post(
        QUrl(base + QStringLiteral("getAnnouncements")), R"({"productId":"vistrel"})"));
    // The reviewers' demo notices decode strictly.
    const QList<Notice> notices = GetNoticesResponse::fromJson(reply.body).notices;
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices.first().id, QStringLiteral("welcome-2026"));
    while (!program.canReadLine() && program.waitForReadyRead(10000)) {
    }
    const QByteArray line = program.readLine();
    EXPECT_TRUE(line.contains(R"("method":"POST")")) << line.constData();
    EXPECT_TRUE(line.contains(R"({\"productId\":\"vistrel\"})")) << line.constData();
    program.kill();
    program.waitForFinished();
}

} // namespace
