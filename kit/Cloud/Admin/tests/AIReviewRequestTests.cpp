#include "AIReviewError.h"
#include "AIReviewService.h"
#include "AIReviewSettings.h"
#include "AwaitTask.h"
#include "LocalHttpServer.h"
#include "NetworkTransportError.h"
#include "Preferences.h"
#include "SimpleError.h"
#include "TemporaryFolderTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

namespace {

const QString testKey = QStringLiteral("AIzaTEST-key-do-not-leak");

class AIReviewRequestTest : public TemporaryFolderTest {
protected:
    AIReviewRequestTest()
    {
        EXPECT_TRUE(server_.listen());
        EXPECT_TRUE(outsider_.listen());
        settings_.set(AIReviewSettings::visionEndpointKey, server_.url("/v1/images:annotate"));
        settings_.set(AIReviewSettings::testAllowedEndpointsKey,
                      QStringLiteral("127.0.0.1:%1").arg(server_.port()));
    }
    AIReviewService::WebDetection detect(const LocalHttpServer::Answer& answer)
    {
        server_.answer("/v1/images:annotate", answer);
        return awaitTask(service_.webDetectionRequest("aW1hZ2U=", testKey));
    }
    static LocalHttpServer::Answer json(const QByteArray& body, int status = 200)
    {
        LocalHttpServer::Answer answer;
        answer.status = status;
        answer.body = body;
        return answer;
    }
    static QByteArray detection(const QJsonObject& webDetection)
    {
        return QJsonDocument(
                   QJsonObject{{"responses", QJsonArray{QJsonObject{{"webDetection", webDetection}}}}})
            .toJson();
    }
    template <typename Error, typename T> QString failure(QCoro::Task<T> task)
    {
        try {
            awaitTask(std::move(task));
        } catch (const Error& error) {
            return error.localizedDescription();
        }
        ADD_FAILURE() << "no error of the expected type";
        return {};
    }

    Preferences preferences_{AIReviewSettings::domain};
    AIReviewSettings settings_{preferences_};
    QNetworkAccessManager network_;
    AdminReviewMediaCache cache_{path("review-cache")};
    // The one name the test resolves, to the loopback address.
    AIReviewService service_{network_, settings_, cache_,
                             [](const QString& host) -> QCoro::Task<QList<QHostAddress>> {
                                 const QString name = host;
                                 co_return name == "loopback.test" ? QList<QHostAddress>{QHostAddress::LocalHost}
                                                                   : QList<QHostAddress>{};
                             }};
    LocalHttpServer server_;
    LocalHttpServer outsider_; // listed nowhere: must never see a connection
};

TEST_F(AIReviewRequestTest, TheRequestCarriesTheKeyOnlyInItsHeader)
{
    detect(json(detection({})));
    ASSERT_EQ(server_.requests().size(), 1);
    const LocalHttpServer::Request request = server_.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/images:annotate");
    EXPECT_EQ(request.header("x-goog-api-key"), testKey.toUtf8());
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
              QJsonObject({{"requests", QJsonArray{QJsonObject{
                                            {"image", QJsonObject{{"content", "aW1hZ2U="}}},
                                            {"features", QJsonArray{QJsonObject{{"type", "WEB_DETECTION"},
                                                                                {"maxResults", 10}}}}}}}}));
    EXPECT_FALSE(request.body.contains(testKey.toUtf8()));
}

TEST_F(AIReviewRequestTest, AnswersBecomeMatchesEntitiesAndLabels)
{
    const AIReviewService::WebDetection found = detect(json(detection(
        {{"pagesWithMatchingImages",
          QJsonArray{QJsonObject{{"url", "https://a.example/1"}, {"pageTitle", "A"}},
                     QJsonObject{{"url", "https://www.artstation.com/artwork/1"}},
                     QJsonObject{{"pageTitle", "no address"}},
                     QJsonObject{{"url", "https://c.example/?from=artstation.com"}, {"pageTitle", 3}},
                     QJsonObject{{"url", "https://store.steampowered.com/app/1"}, {"pageTitle", " D "}}}},
         {"webEntities",
          QJsonArray{QJsonObject{{"description", "Forest"}, {"score", 0.5}},
                     QJsonObject{{"description", "Lake"}, {"score", 0.49}},
                     QJsonObject{{"description", "Sky"}}, QJsonObject{{"description", ""}, {"score", 0.9}},
                     QJsonObject{{"description", "Tree"}, {"score", 1}}}},
         {"bestGuessLabels", QJsonArray{QJsonObject{{"label", ""}}, QJsonObject{{"label", "forest"}}}}})));
    QStringList urls;
    for (const SourceMatch& match : found.matches) {
        urls << match.url;
        EXPECT_EQ(match.title, std::nullopt);
    }
    EXPECT_EQ(urls,
              QStringList({"https://www.artstation.com/artwork/1", "https://store.steampowered.com/app/1",
                           "https://a.example/1", "https://c.example/?from=artstation.com"}));
    EXPECT_EQ(found.matches[1].pageTitle, " D ");
    EXPECT_EQ(found.matches[3].pageTitle, std::nullopt);
    EXPECT_EQ(found.entities, QStringList({"Forest", "Tree"}));
    EXPECT_EQ(found.bestGuessLabels, QStringList({"", "forest"}));
    EXPECT_EQ(found.error, std::nullopt);
}

TEST_F(AIReviewRequestTest, AListHoldingAnythingButObjectsCountsAsNone)
{
    const QJsonObject page{{"url", "https://a.example/1"}};
    const QJsonObject entity{{"description", "Forest"}, {"score", 0.9}};
    const QJsonObject label{{"label", "forest"}};
    const struct {
        const char* name;
        QJsonObject webDetection;
        qsizetype matches;
        QStringList entities;
        QStringList labels;
    } cases[] = {
        {"all objects",
         {{"pagesWithMatchingImages", QJsonArray{page}},
          {"webEntities", QJsonArray{entity}},
          {"bestGuessLabels", QJsonArray{label}}},
         1,
         {"Forest"},
         {"forest"}},
        {"a number among the pages",
         {{"pagesWithMatchingImages", QJsonArray{page, 5}},
          {"webEntities", QJsonArray{entity}},
          {"bestGuessLabels", QJsonArray{label}}},
         0,
         {"Forest"},
         {"forest"}},
        {"a text among the entities",
         {{"pagesWithMatchingImages", QJsonArray{page}},
          {"webEntities", QJsonArray{entity, "Lake"}},
          {"bestGuessLabels", QJsonArray{label}}},
         1,
         {},
         {"forest"}},
        {"a null among the labels",
         {{"pagesWithMatchingImages", QJsonArray{page}},
          {"webEntities", QJsonArray{entity}},
          {"bestGuessLabels", QJsonArray{label, QJsonValue()}}},
         1,
         {"Forest"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AIReviewService::WebDetection found = detect(json(detection(c.webDetection)));
        EXPECT_EQ(found.matches.size(), c.matches);
        EXPECT_EQ(found.entities, c.entities);
        EXPECT_EQ(found.bestGuessLabels, c.labels);
        EXPECT_EQ(found.error, std::nullopt);
    }

    const QByteArray stray = R"({"responses":[{"webDetection":{}},7]})";
    const AIReviewService::WebDetection found = detect(json(stray));
    EXPECT_EQ(found.error, "Unexpected response: " + QString::fromUtf8(stray));
}

TEST_F(AIReviewRequestTest, UnexpectedAnswers)
{
    const QByteArray refused =
        R"({"error":{"code":403,"message":"API key AIzaTEST-key-do-not-leak not valid"}})";
    server_.answer("/v1/images:annotate", json(refused, 403));
    const QString message = failure<AIReviewError>(service_.webDetectionRequest("aW1hZ2U=", testKey));
    EXPECT_TRUE(message.startsWith("API Error: Google Vision API returned an error: {\"error\""));
    EXPECT_FALSE(message.contains(testKey));

    server_.answer("/v1/images:annotate", json("<html>not json</html>"));
    EXPECT_FALSE(failure<SimpleError>(service_.webDetectionRequest("aW1hZ2U=", testKey)).isEmpty());

    const QByteArray longError = R"({"responses":[{"error":{"message":")" + QByteArray(300, 'x') + R"("}}]})";
    // Characters, not code units: a pair of surrogates is never cut in two.
    const QByteArray head = R"({"responses":[{"error":{"message":")";
    const QString smiles = QStringLiteral("\U0001F600").repeated(300);
    const QByteArray wideError = head + smiles.toUtf8() + R"("}}]})";
    const struct {
        QByteArray body;
        QString error;
    } shapes[] = {
        {R"({"responses":[]})", R"(Unexpected response: {"responses":[]})"},
        {R"({"responses":[{}]})", R"(Unexpected response: {"responses":[{}]})"},
        {longError, "Unexpected response: " + QString::fromUtf8(longError.left(200))},
        {wideError, "Unexpected response: " + QString::fromUtf8(head) +
                        QStringLiteral("\U0001F600").repeated(200 - head.size())},
    };
    for (const auto& shape : shapes) {
        const AIReviewService::WebDetection found = detect(json(shape.body));
        EXPECT_TRUE(found.matches.isEmpty() && found.entities.isEmpty() && found.bestGuessLabels.isEmpty());
        EXPECT_EQ(found.error, shape.error);
    }
    EXPECT_EQ(detect(json(detection({}))).error, std::nullopt);
}

TEST_F(AIReviewRequestTest, PlainHttpOnlyToAListedStandIn)
{
    settings_.set(AIReviewSettings::visionEndpointKey, outsider_.url("/v1/images:annotate"));
    EXPECT_EQ(failure<AIReviewError>(service_.webDetectionRequest("aW1hZ2U=", testKey)), "Invalid URL");
    EXPECT_EQ(outsider_.connections(), 0);
}

TEST_F(AIReviewRequestTest, SourcePagesOnlyFromPublicAddresses)
{
    const QByteArray outsiderPort = QByteArray::number(outsider_.port());
    const QList<QByteArray> refused{
        "file:///etc/passwd",
        "ftp://127.0.0.1:" + outsiderPort + "/",
        "data:text/html,hello",
        "http://127.0.0.1:" + outsiderPort + "/page",
        "http://10.0.0.1/",
        "http://169.254.169.254/latest/meta-data/",
        "http://[::1]:" + outsiderPort + "/",
        "http://[::ffff:127.0.0.1]:" + outsiderPort + "/",
        "http://loopback.test:" + outsiderPort + "/",
        "http://100.64.0.1/",
        "http://0.0.0.0:" + outsiderPort + "/",
    };
    for (const QByteArray& url : refused) {
        SCOPED_TRACE(url.constData());
        EXPECT_EQ(failure<AIReviewError>(service_.fetchSourcePage(QString::fromUtf8(url))), "Invalid URL");
        // The same address reached through a redirect from a listed page.
        server_.answer("/hop", LocalHttpServer::redirect(url));
        EXPECT_EQ(failure<AIReviewError>(service_.fetchSourcePage(QString::fromUtf8(server_.url("/hop")))),
                  "Invalid URL");
    }
    EXPECT_EQ(outsider_.connections(), 0);
}

TEST_F(AIReviewRequestTest, RedirectsAreFollowedAFewTimes)
{
    server_.answer("/start", LocalHttpServer::redirect("/next"));
    server_.answer("/next", LocalHttpServer::redirect(server_.url("/page"), 301));
    server_.answer("/page", json("<html>the page</html>", 404));
    EXPECT_EQ(awaitTask(service_.fetchSourcePage(QString::fromUtf8(server_.url("/start")))),
              "<html>the page</html>");
    const LocalHttpServer::Request last = server_.requests().last();
    EXPECT_EQ(last.header("Host"), "127.0.0.1:" + QByteArray::number(server_.port()));
    EXPECT_TRUE(last.header("User-Agent").startsWith("Mozilla/5.0"));

    server_.answer("/loop", LocalHttpServer::redirect("/loop"));
    EXPECT_EQ(failure<AIReviewError>(service_.fetchSourcePage(QString::fromUtf8(server_.url("/loop")))),
              "Invalid URL");
    EXPECT_EQ(server_.requests().size(), 3 + 6);
}

TEST_F(AIReviewRequestTest, PageTextIsDecodedAndCut)
{
    const auto page = [this](const QByteArray& body) {
        server_.answer("/p", json(body));
        return awaitTask(service_.fetchSourcePage(QString::fromUtf8(server_.url("/p"))));
    };
    EXPECT_EQ(page("caf\xe9 cr\xe8me"), QString::fromUtf8("café crème"));
    EXPECT_EQ(page(""), QString());
    EXPECT_EQ(page(QByteArray(50000, 'a')).size(), 20000);
    EXPECT_EQ(page(QByteArray(19999, 'a')).size(), 19999);
    // Twenty thousand characters, not code units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8C\x8A");
    EXPECT_EQ(page(emoji.repeated(20001).toUtf8()), emoji.repeated(20000));

    // Only the first MiB is read: the invalid bytes after it never make the page Latin-1.
    const QByteArray accented = QString::fromUtf8("é").repeated(512 * 1024).toUtf8();
    EXPECT_EQ(page(accented + QByteArray(4 * 1024 * 1024, '\xff')), QString::fromUtf8("é").repeated(20000));
    // A character cut by the limit is dropped, not turned into Latin-1.
    EXPECT_EQ(page("x" + accented + QByteArray(4 * 1024 * 1024, 'y')).left(3), QString::fromUtf8("xéé"));
}

TEST_F(AIReviewRequestTest, ASilentPageTimesOut)
{
    service_.setSourcePageTimeout(std::chrono::milliseconds(300));
    LocalHttpServer::Answer silent;
    silent.silent = true;
    server_.answer("/slow", silent);
    EXPECT_FALSE(
        failure<NetworkTransportError>(service_.fetchSourcePage(QString::fromUtf8(server_.url("/slow"))))
            .isEmpty());
    LocalHttpServer::Answer dropped;
    dropped.dropConnection = true;
    server_.answer("/drop", dropped);
    EXPECT_FALSE(
        failure<NetworkTransportError>(service_.fetchSourcePage(QString::fromUtf8(server_.url("/drop"))))
            .isEmpty());
}

TEST(AIReviewSourceSiteTest, KnownHostsByTheParsedHost)
{
    const struct {
        const char* url;
        bool known;
    } cases[] = {
        {"https://steamcommunity.com/sharedfiles/1", true},
        {"https://www.steamcommunity.com/id/x?y=1", true},
        {"https://STEAMCOMMUNITY.COM/x", true},
        {"https://store.steampowered.com/app/1", true},
        {"https://steampowered.com/", false},
        {"https://vistrel.io/wallpapers/1", true},
        {"https://www.vistrel.io/", true},
        {"https://vistrel.com/", false},
        {"https://example.com/?ref=artstation.com", false},
        {"https://notartstation.com/", false},
        {"https://artstation.com.example.org/", false},
        {"https://www.deviantart.com/art/1", true},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(AIReviewService::isKnownSourceSite(c.url), c.known);
    }
    const auto match = [](const char* url) {
        SourceMatch made;
        made.url = url;
        return made;
    };
    const SourceMatch a = match("https://a.example/");
    const SourceMatch b = match("https://www.artstation.com/b");
    const SourceMatch c = match("https://www.deviantart.com/c");
    EXPECT_EQ(AIReviewService::canonicalSource({a, b, c})->id, b.id);
    EXPECT_EQ(AIReviewService::canonicalSource({a, match("https://d.example/")})->id, a.id);
    EXPECT_EQ(AIReviewService::canonicalSource({}), std::nullopt);
}

} // namespace
