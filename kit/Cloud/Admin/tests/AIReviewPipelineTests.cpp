#include "AIReviewService.h"
#include "AIReviewSettings.h"
#include "AdminJobTest.h"
#include "Fixtures.h"
#include "LocalHttpServer.h"
#include "Preferences.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

namespace {

const QString visionKey = QStringLiteral("AIzaVISION-test-key");
const QString geminiKey = QStringLiteral("AIzaGEMINI-test-key");

using Flag = QualityFlag;

class AIReviewPipelineTest : public AdminJobTest {
protected:
    AIReviewPipelineTest()
    {
        EXPECT_TRUE(server_.listen());
        settings_.set(AIReviewSettings::visionEndpointKey, server_.url("/vision"));
        settings_.set(AIReviewSettings::geminiEndpointKey, server_.url("/gemini"));
        settings_.set(AIReviewSettings::testAllowedEndpointsKey,
                      QStringLiteral("127.0.0.1:%1").arg(server_.port()));
        service_.setSleeper([this](std::chrono::milliseconds wait) -> QCoro::Task<> {
            waited_ << wait.count();
            co_return;
        });
    }
    void SetUp() override
    {
        AdminJobTest::SetUp();
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(path("thumb.png"));
        CloudRecord thumbnail("Thumbnail", CloudRecordID{"review-thumbnail"});
        thumbnail.setValue("image", CloudAsset::fromLocalFile(path("thumb.png")));
        container_->embedded().save(thumbnail);
    }
    void setKeys(const QString& vision = visionKey, const QString& gemini = geminiKey)
    {
        preferences_.setValue(AIReviewService::visionKeyDefaultsKey, vision);
        preferences_.setValue(AIReviewService::geminiKeyDefaultsKey, gemini);
    }
    // A submission that passes both gates unless the case changes it.
    SubmissionRecord submission(const std::function<void(SubmissionRecord&)>& change = {})
    {
        SubmissionRecord made("review-submission");
        made.setAppVersion("3");
        made.setWidth(1920);
        made.setHeight(1080);
        made.setBitrate(12'000'000);
        made.setTitle("Neon Rain");
        made.setTags({"neon", "rain"});
        made.setThumbnail(CloudReference{CloudRecordID{"review-thumbnail"}});
        if (change) {
            change(made);
        }
        return made;
    }
    static LocalHttpServer::Answer json(const QJsonObject& object, int status = 200)
    {
        LocalHttpServer::Answer answer;
        answer.status = status;
        answer.body = QJsonDocument(object).toJson();
        return answer;
    }
    static LocalHttpServer::Answer modelText(const QString& text)
    {
        return json({{"candidates",
                      QJsonArray{QJsonObject{
                          {"content", QJsonObject{{"parts", QJsonArray{QJsonObject{{"text", text}}}}}}}}}});
    }
    static LocalHttpServer::Answer silent()
    {
        LocalHttpServer::Answer answer;
        answer.silent = true;
        return answer;
    }
    AIReviewResult review(const SubmissionRecord& made)
    {
        return awaitTask(service_.review(made, manager_.database()));
    }
    QList<LocalHttpServer::Request> requestsTo(const QByteArray& path) const
    {
        QList<LocalHttpServer::Request> found;
        for (const LocalHttpServer::Request& request : server_.requests()) {
            if (request.target.startsWith(path)) {
                found << request;
            }
        }
        return found;
    }

    LocalHttpServer server_;
    Preferences preferences_{AIReviewSettings::domain};
    AIReviewSettings settings_{preferences_};
    QNetworkAccessManager network_;
    AdminReviewMediaCache reviewCache_{path("review-cache")};
    AIReviewService service_{
        network_, settings_, reviewCache_, [this](const QString& host) -> QCoro::Task<QList<QHostAddress>> {
            const QString name = host;
            // The known site's pages are served by the stand-in.
            co_return name == "www.artstation.com" ? QList<QHostAddress>{QHostAddress::LocalHost}
                                                   : QList<QHostAddress>{};
        }};
    QList<qint64> waited_;
};

TEST_F(AIReviewPipelineTest, InstructionTextSections)
{
    const QString bare = AIReviewService::instructionText(std::nullopt, {}, {}, {}, "", {});
    EXPECT_TRUE(bare.startsWith("You are helping moderate submissions for Vistrel"));
    EXPECT_FALSE(bare.contains("SOURCE PAGE HTML") || bare.contains("GOOGLE VISION WEB DETECTION"));
    EXPECT_TRUE(bare.contains("- Title: (none)\n- Tags: (none)\n\nIMPORTANT:"));
    EXPECT_TRUE(bare.endsWith("Set hasWatermark to true if ANY of these are present."));

    const QString sourced =
        AIReviewService::instructionText(QString("<html/>"), {}, {}, {}, "Rain", {"a", "b"});
    EXPECT_TRUE(
        sourced.startsWith("SOURCE PAGE HTML (use this as primary metadata source):\n<html/>\n\nYou are"));
    EXPECT_TRUE(sourced.contains("- Title: Rain\n- Tags: a, b\n\nIMPORTANT:"));

    QStringList titles;
    for (int i = 1; i <= 10; ++i) {
        titles << QStringLiteral("T%1").arg(i);
    }
    const QString detected = AIReviewService::instructionText(std::nullopt, {"E"}, {"L"}, titles, "x", {"y"});
    EXPECT_TRUE(
        detected.startsWith("GOOGLE VISION WEB DETECTION (what Vision API identified from the image):\n"
                            "- Best guess: L\n- Web entities: E\n"
                            "- Pages containing this image: T1 | T2 | T3 | T4 | T5 | T6 | T7 | T8\n"
                            "Use this — especially the page titles — as a strong influence"));
    EXPECT_TRUE(AIReviewService::instructionText(std::nullopt, {}, {}, {"only"}, "x", {})
                    .startsWith("GOOGLE VISION WEB DETECTION (what Vision API identified from the image):\n- "
                                "Pages containing this image: "
                                "only\nUse this"));
}

TEST_F(AIReviewPipelineTest, ReadingTheModelsAnswer)
{
    const AIReviewService::GeminiResult read = AIReviewService::readSuggestion(
        "\n  {\"title\":\"Neon Rain\",\"category\":\"sci-fi\",\"tags\":[\"CITY \",\"rain2\",\"a\","
        "\"abcdefghijklmnopqrstu\",\"wet!\",\"night sky\",\"café\",\"x y\",\"more\",\"extra\"],"
        "\"description\":\"A city.\",\"hasWatermark\":true}\n");
    EXPECT_EQ(read.title, "Neon Rain");
    EXPECT_EQ(read.category, VistrelCategory::scifi);
    EXPECT_EQ(read.tags, QStringList({"city", "night sky", "café", "x y", "more"}));
    EXPECT_EQ(read.description, "A city.");
    EXPECT_TRUE(read.hasWatermark);

    for (const char* category : {"Sci-Fi", "scifi", " anime", "animation"}) {
        EXPECT_EQ(
            AIReviewService::readSuggestion(QStringLiteral("{\"category\":\"%1\"}").arg(category)).category,
            std::nullopt)
            << category;
    }
    EXPECT_EQ(AIReviewService::readSuggestion("{\"category\":\"movies-tv\"}").category,
              VistrelCategory::moviesTv);
    const AIReviewService::GeminiResult empty =
        AIReviewService::readSuggestion("{\"hasWatermark\":\"true\"}");
    EXPECT_FALSE(empty.hasWatermark);
    EXPECT_TRUE(empty.tags.isEmpty() && !empty.title && !empty.category && !empty.description);
    EXPECT_TRUE(AIReviewService::readSuggestion("{\"tags\":[\"good\",3]}").tags.isEmpty());
    EXPECT_THROW(AIReviewService::readSuggestion("```json\n{}\n```"), AIReviewError);
}

TEST_F(AIReviewPipelineTest, SuggestedTagsAreLettersAndSpacesByCodePoint)
{
    const struct {
        const char* name;
        QString tag;
        bool kept;
    } cases[] = {
        {"an emoji after letters", QStringLiteral("fire\U0001F525"), false},
        {"emoji only", QStringLiteral("\U0001F525\U0001F525"), false},
        {"a symbol outside the basic plane", QStringLiteral("\U0001D11E music"), false},
        {"letters outside the basic plane", QStringLiteral("\U00010428\U00010429"), true},
        {"a decomposed accent", QStringLiteral("cafe\u0301"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject answer{{"tags", QJsonArray{c.tag}}};
        const QStringList tags =
            AIReviewService::readSuggestion(QString::fromUtf8(QJsonDocument(answer).toJson())).tags;
        EXPECT_EQ(tags, c.kept ? QStringList{c.tag} : QStringList());
    }
}

TEST_F(AIReviewPipelineTest, TheAnswerPartIsTheLastThatIsNoThought)
{
    const auto answerWith = [this](const QJsonArray& parts) {
        server_.answer(
            "/gemini",
            json({{"candidates", QJsonArray{QJsonObject{{"content", QJsonObject{{"parts", parts}}}}}}}));
        return awaitTask(service_.generateSuggestion("aW1n", std::nullopt, {}, {}, {}, "t", {}, geminiKey));
    };
    const QJsonObject thought{{"thought", true}, {"text", "{\"title\":\"Thought\"}"}};
    const QJsonObject plain{{"text", "{\"title\":\"Plain\"}"}};
    EXPECT_EQ(answerWith({thought, plain}).title, "Plain");
    EXPECT_EQ(answerWith({plain, thought}).title, "Plain");
    EXPECT_EQ(answerWith({plain, QJsonObject{{"thought", "true"}, {"text", "{\"title\":\"Text\"}"}}}).title,
              "Text");
    // Parts and candidates are arrays of objects only.
    const QJsonObject answered{{"content", QJsonObject{{"parts", QJsonArray{plain}}}}};
    for (const QJsonArray& candidates :
         {QJsonArray{QJsonObject{{"content", QJsonObject{{"parts", QJsonArray{thought}}}}}},
          QJsonArray{QJsonObject{{"content", QJsonObject{{"parts", QJsonArray{plain, QJsonObject{}}}}}}},
          QJsonArray{QJsonObject{{"content", QJsonObject{{"parts", QJsonArray{5, plain}}}}}},
          QJsonArray{answered, "more"}}) {
        server_.answer("/gemini", json({{"candidates", candidates}}));
        try {
            awaitTask(service_.generateSuggestion("aW1n", std::nullopt, {}, {}, {}, "t", {}, geminiKey));
            ADD_FAILURE() << QJsonDocument(candidates).toJson().toStdString();
        } catch (const AIReviewError& error) {
            EXPECT_EQ(error.localizedDescription(), "Received an unexpected response from Gemini.");
        }
    }

    const LocalHttpServer::Request request = server_.requests().first();
    EXPECT_EQ(request.header("x-goog-api-key"), geminiKey.toUtf8());
    EXPECT_FALSE(request.target.contains("key="));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonArray parts = body["contents"].toArray()[0].toObject()["parts"].toArray();
    EXPECT_EQ(parts[0].toObject()["inline_data"].toObject(),
              QJsonObject({{"mime_type", "image/jpeg"}, {"data", "aW1n"}}));
    EXPECT_TRUE(parts[1].toObject()["text"].toString().startsWith("You are helping"));
    EXPECT_EQ(body["generationConfig"].toObject(),
              QJsonObject({{"responseMimeType", "application/json"}, {"maxOutputTokens", 8192}}));
}

TEST_F(AIReviewPipelineTest, UnreadableTextIsAskedForThreeTimes)
{
    server_.answer("/gemini", modelText("```json\n{}\n```"));
    try {
        awaitTask(service_.generateSuggestion("aW1n", std::nullopt, {}, {}, {}, "t", {}, geminiKey));
        ADD_FAILURE() << "no error";
    } catch (const AIReviewError& error) {
        EXPECT_EQ(error.localizedDescription(), "API Error: Gemini returned invalid JSON: ```json\n{}\n```");
    }
    EXPECT_EQ(requestsTo("/gemini").size(), 3);
    ASSERT_EQ(printed_.size(), 3);
    EXPECT_EQ(printed_[2],
              "[AIReviewService] Gemini parse failed (attempt 3). Full response text:\n```json\n{}\n```");

    server_.answer("/gemini", json({{"error", "slow down"}}, 429));
    EXPECT_THROW(awaitTask(service_.generateSuggestion("aW1n", std::nullopt, {}, {}, {}, "t", {}, geminiKey)),
                 AIReviewError);
    EXPECT_EQ(requestsTo("/gemini").size(), 4);
}

TEST_F(AIReviewPipelineTest, TransportErrorsAreRetriedWithGrowingWaits)
{
    int calls = 0;
    const std::function<QCoro::Task<int>()> flaky = [&calls]() -> QCoro::Task<int> {
        if (++calls < 3) {
            throw NetworkTransportError("Connection closed");
        }
        co_return 7;
    };
    EXPECT_EQ(awaitTask(service_.withNetworkRetry<int>(3, "Vision", flaky)), 7);
    EXPECT_EQ(printed_,
              QStringList({"[AIReviewService] Vision network error on attempt 1/3: Connection closed",
                           "[AIReviewService] Vision network error on attempt 2/3: Connection closed"}));
    EXPECT_EQ(waited_, QList<qint64>({500, 1000}));

    calls = -10;
    printed_.clear();
    EXPECT_THROW(awaitTask(service_.withNetworkRetry<int>(3, "Vision", flaky)), NetworkTransportError);
    EXPECT_EQ(printed_.size(), 3);
    EXPECT_TRUE(printed_.last().contains("attempt 3/3"));

    printed_.clear();
    int once = 0;
    const std::function<QCoro::Task<int>()> refused = [&once]() -> QCoro::Task<int> {
        ++once;
        throw AIReviewError(AIReviewError::Case::apiError, "403");
        co_return 0;
    };
    EXPECT_THROW(awaitTask(service_.withNetworkRetry<int>(0, "Vision", refused)), AIReviewError);
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(printed_.isEmpty());
}

TEST_F(AIReviewPipelineTest, GatesEndTheReviewEarly)
{
    const struct {
        const char* name;
        std::function<void(SubmissionRecord&)> change;
        bool lowVisualQuality;
        bool early;
    } cases[] = {
        {"format 2", [](SubmissionRecord& s) { s.setAppVersion("2"); }, true, true},
        {"format 3.0", [](SubmissionRecord& s) { s.setAppVersion("3.0"); }, true, true},
        {"no format", [](SubmissionRecord& s) { s.setAppVersion(""); }, true, true},
        {"1079 high", [](SubmissionRecord& s) { s.setHeight(1079); }, true, true},
        {"too large",
         [](SubmissionRecord& s) {
             s.setFileSize(400'000'001);
             s.setDuration(400);
         },
         true, true},
        {"score 59 at rest", [](SubmissionRecord& s) { s.setBitrate(1'505'433); }, true, true},
        {"score 50 to 59", [](SubmissionRecord& s) { s.setBitrate(3'905'366); }, false, true},
        {"score under 50", [](SubmissionRecord& s) { s.setBitrate(3'367'785); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SubmissionRecord made = submission(c.change);
        const AIReviewResult result = review(made);
        // Without a preview both gates score at the neutral motion.
        const AIReviewSubmissionSnapshot snapshot = AIReviewService::makeSnapshot(made);
        EXPECT_EQ(result.qualityScore,
                  AIReviewService::qualityScore(snapshot, 0.5, snapshot.bitsPerPixelSecond()));
        EXPECT_TRUE(result.sourceMatches.isEmpty() && !result.canonicalSource && !result.suggestedTitle &&
                    result.suggestedTags.isEmpty() && !result.visionError);
        EXPECT_EQ(result.qualityFlags.contains(Flag::lowVisualQuality), c.lowVisualQuality);
        EXPECT_EQ(result.recommendation, ReviewRecommendation::pendingRejection);
        EXPECT_EQ(result.sourceConfidence, SourceConfidence::inferred);
        EXPECT_EQ(result.motionScore, 0.5);
    }
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(AIReviewPipelineTest, TheMotionIsMeasuredOnThePreviewElseOnTheLargePreview)
{
    setKeys();
    server_.answer("/vision",
                   json({{"responses", QJsonArray{QJsonObject{{"webDetection", QJsonObject{}}}}}}));
    server_.answer("/gemini", modelText("{}"));
    for (const auto& [name, movie] : {std::pair{"still", "static-720p.mp4"}, {"moving", "moving-720p.mp4"}}) {
        CloudRecord asset("Asset", CloudRecordID{name});
        asset.setValue("resource", CloudAsset::fromLocalFile(Fixtures::path(movie)));
        container_->embedded().save(asset);
    }
    container_->embedded().save(CloudRecord("Asset", CloudRecordID{"no-movie"}));
    const auto reference = [](const char* name) {
        return name ? std::optional(CloudReference{CloudRecordID{name}}) : std::nullopt;
    };
    const struct {
        const char* preview;
        const char* largePreview;
        double low;
        double high;
    } cases[] = {
        {"still", "moving", 0.0, 0.1},
        {nullptr, "moving", 1.0, 1.0},
        {"no-movie", "moving", 0.5, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preview ? c.preview : "no preview");
        const AIReviewResult result = review(submission([&](SubmissionRecord& s) {
            // Enough data to pass the first gate at rest.
            s.setBitrate(2'000'000);
            s.setPreview(reference(c.preview));
            s.setLargePreview(reference(c.largePreview));
        }));
        EXPECT_GE(result.motionScore, c.low);
        EXPECT_LE(result.motionScore, c.high);
    }
}

TEST_F(AIReviewPipelineTest, TheMotionOfAStoredPreviewReference)
{
    CloudRecord asset("Asset", CloudRecordID{"moving"});
    asset.setValue("resource", CloudAsset::fromLocalFile(Fixtures::path("moving-720p.mp4")));
    container_->embedded().save(asset);
    container_->embedded().save(CloudRecord("Asset", CloudRecordID{"no-movie"}));
    const auto motion = [this](std::optional<CloudReference> reference) {
        return awaitTask(service_.estimateMotion(reference, manager_.database()));
    };
    const double measured = awaitTask(service_.estimateMotion(
        std::optional(AIReviewAssetReference::from(CloudRecordID{"moving"})), manager_.database()));
    EXPECT_GT(measured, 0.9);
    EXPECT_EQ(motion(CloudReference{CloudRecordID{"moving"}}), measured);
    EXPECT_EQ(motion(CloudReference{CloudRecordID{"no-movie"}}), 0.5);
    EXPECT_EQ(motion(CloudReference{CloudRecordID{"deleted"}}), 0.5);
    EXPECT_EQ(motion(std::nullopt), 0.5);
}

TEST_F(AIReviewPipelineTest, KeysAndThumbnailAreNeededPastTheGates)
{
    const SubmissionRecord bare = submission([](SubmissionRecord& s) { s.setThumbnail(std::nullopt); });
    const auto failure = [](auto task) {
        try {
            awaitTask(std::move(task));
        } catch (const AIReviewError& error) {
            return error.localizedDescription();
        }
        return QString();
    };
    EXPECT_EQ(failure(service_.review(bare, manager_.database())),
              "This submission has no thumbnail to analyse.");
    EXPECT_EQ(failure(service_.refreshSuggestions(bare, manager_.database(), std::nullopt)),
              "Google Vision API key is not set. Open AI Settings to configure it.");
    setKeys(visionKey, "");
    EXPECT_EQ(failure(service_.review(submission(), manager_.database())),
              "Gemini API key is not set. Open AI Settings to configure it.");
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(AIReviewPipelineTest, AFullReviewMergesEverything)
{
    setKeys();
    const QByteArray known =
        "http://www.artstation.com:" + QByteArray::number(server_.port()) + "/artwork/rain";
    server_.answer(
        "/vision",
        json({{"responses",
               QJsonArray{QJsonObject{
                   {"webDetection",
                    QJsonObject{
                        {"pagesWithMatchingImages",
                         QJsonArray{QJsonObject{{"url", "https://b.example/"}, {"pageTitle", "Other"}},
                                    QJsonObject{{"url", QString(known)}, {"pageTitle", "Rain Art"}}}},
                        {"webEntities", QJsonArray{QJsonObject{{"description", "Storm"}, {"score", 0.8}}}},
                        {"bestGuessLabels", QJsonArray{QJsonObject{{"label", "rain"}}}}}}}}}}));
    LocalHttpServer::Answer page;
    page.body = "<title>Rain by Someone</title>";
    server_.answer("/artwork/rain", page);
    service_.setServiceTimeout(std::chrono::milliseconds(500));
    server_.answer("/gemini", {silent(), modelText("{\"title\":\"Rain\",\"tags\":[\"rain\",\"calm\"],"
                                                   "\"category\":\"landscape\",\"hasWatermark\":true}")});
    const AIReviewResult result = review(submission());

    EXPECT_EQ(result.sourceMatches.size(), 2);
    EXPECT_EQ(result.canonicalSource->url, QString(known));
    EXPECT_EQ(result.sourceConfidence, SourceConfidence::fromPage);
    EXPECT_EQ(result.qualityFlags, QList<Flag>({Flag::watermark, Flag::possibleCopyright}));
    EXPECT_EQ(result.recommendation, ReviewRecommendation::pendingRejection);
    EXPECT_EQ(result.suggestedTitle, "Rain");
    EXPECT_EQ(result.suggestedCategory, VistrelCategory::landscape);
    EXPECT_EQ(result.visionBestGuess, QStringList({"rain"}));
    EXPECT_EQ(result.qualityScore, 205);
    ASSERT_EQ(printed_.size(), 1);
    EXPECT_TRUE(printed_.first().startsWith("[AIReviewService] Gemini network error on attempt 1/3: "));

    // The picture went out as JPEG, the page text reached the model, and no key left its header.
    const QJsonObject vision = QJsonDocument::fromJson(requestsTo("/vision").first().body).object();
    EXPECT_TRUE(
        vision["requests"].toArray()[0].toObject()["image"].toObject()["content"].toString().startsWith(
            "/9j/"));
    EXPECT_EQ(requestsTo("/artwork/rain").first().header("Host"),
              "www.artstation.com:" + QByteArray::number(server_.port()));
    const QByteArray asked = requestsTo("/gemini").last().body;
    EXPECT_TRUE(asked.contains("Rain by Someone"));
    // Each finding reaches the model under its own heading, known sites' page titles first.
    const QString instruction = QJsonDocument::fromJson(asked)
                                    .object()["contents"]
                                    .toArray()[0]
                                    .toObject()["parts"]
                                    .toArray()[1]
                                    .toObject()["text"]
                                    .toString();
    for (const char* line : {"\n- Best guess: rain\n", "\n- Web entities: Storm\n",
                             "\n- Pages containing this image: Rain Art | Other\n",
                             "\n- Title: Neon Rain\n- Tags: neon, rain\n"}) {
        EXPECT_TRUE(instruction.contains(QString::fromUtf8(line))) << line;
    }
    EXPECT_EQ(result.visionEntities, QStringList({"Storm"}));
    for (const LocalHttpServer::Request& request : server_.requests()) {
        EXPECT_FALSE(request.target.contains("key")) << request.target.constData();
        EXPECT_FALSE(request.body.contains(visionKey.toUtf8()) || request.body.contains(geminiKey.toUtf8()));
    }
    for (const QString& line : printed_) {
        EXPECT_FALSE(line.contains(visionKey) || line.contains(geminiKey));
    }
}

TEST_F(AIReviewPipelineTest, TheConfidenceFollowsThePageAndOnlyAKnownSiteRaisesCopyright)
{
    setKeys();
    const QString port = QString::number(server_.port());
    const struct {
        const char* name;
        QString firstMatch;
        SourceConfidence confidence;
        bool copyright;
    } cases[] = {
        {"an ordinary page that cannot be fetched", "http://elsewhere.example/a",
         SourceConfidence::fromVision, false},
        {"a known site's empty page", "http://www.artstation.com:" + port + "/empty",
         SourceConfidence::fromPage, true},
        {"a known site's page that cannot be fetched", "https://www.artstation.com:1/gone",
         SourceConfidence::fromVision, true},
    };
    LocalHttpServer::Answer empty;
    empty.body = "";
    server_.answer("/empty", empty);
    server_.answer("/gemini", modelText("{}"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.answer(
            "/vision",
            json({{"responses",
                   QJsonArray{QJsonObject{
                       {"webDetection",
                        QJsonObject{{"pagesWithMatchingImages",
                                     QJsonArray{QJsonObject{{"url", c.firstMatch}},
                                                QJsonObject{{"url", "http://second.example/"}}}}}}}}}}));
        const AIReviewResult result = review(submission());
        ASSERT_TRUE(result.canonicalSource.has_value());
        EXPECT_EQ(result.canonicalSource->url, c.firstMatch);
        EXPECT_EQ(result.sourceConfidence, c.confidence);
        EXPECT_EQ(result.qualityFlags.contains(Flag::possibleCopyright), c.copyright);
        EXPECT_EQ(result.recommendation, ReviewRecommendation::pendingApproval);
    }
    // A failed page is dropped without a line.
    EXPECT_TRUE(printed_.isEmpty()) << printed_.join('\n').toStdString();
}

TEST_F(AIReviewPipelineTest, AFailedDetectionStillAsksTheModel)
{
    setKeys();
    server_.answer("/vision", json({{"error", "API key " + visionKey + " not valid"}}, 403));
    server_.answer("/gemini", modelText("{\"title\":\"Rain\"}"));
    const AIReviewResult result = review(submission());
    EXPECT_EQ(result.sourceConfidence, SourceConfidence::inferred);
    EXPECT_TRUE(result.sourceMatches.isEmpty());
    ASSERT_TRUE(result.visionError.has_value());
    EXPECT_TRUE(result.visionError->startsWith("API Error: Google Vision API returned an error: "));
    EXPECT_FALSE(result.visionError->contains(visionKey));
    ASSERT_EQ(printed_.size(), 1);
    EXPECT_TRUE(printed_.first().startsWith(
        "[AIReviewService] Vision API failed after retries, continuing without source matches: API Error: "));
    EXPECT_EQ(result.recommendation, ReviewRecommendation::pendingApproval);

    server_.answer("/gemini", json({{"error", "broken"}}, 500));
    EXPECT_THROW(review(submission()), AIReviewError);
}

TEST_F(AIReviewPipelineTest, RefreshingKeepsTheEarlierFindings)
{
    setKeys();
    server_.answer("/vision",
                   json({{"responses", QJsonArray{QJsonObject{{"webDetection", QJsonObject{}}}}}}));
    server_.answer("/gemini", modelText("{\"hasWatermark\":true}"));
    const AIReviewResult fresh =
        awaitTask(service_.refreshSuggestions(submission(), manager_.database(), std::nullopt));
    EXPECT_EQ(fresh.qualityScore, 0);
    EXPECT_EQ(fresh.motionScore, 0.5);
    EXPECT_EQ(fresh.recommendation, ReviewRecommendation::pendingRejection);
    EXPECT_EQ(fresh.qualityFlags, QList<Flag>({Flag::watermark}));

    AIReviewResult previous;
    previous.qualityFlags = {Flag::watermark, Flag::possibleCopyright};
    previous.qualityScore = 88;
    previous.motionScore = 0.2;
    previous.recommendation = ReviewRecommendation::pendingApproval;
    const AIReviewResult kept =
        awaitTask(service_.refreshSuggestions(submission(), manager_.database(), previous));
    EXPECT_EQ(kept.qualityFlags, QList<Flag>({Flag::watermark, Flag::possibleCopyright}));
    EXPECT_EQ(kept.qualityScore, 88);
    EXPECT_EQ(kept.motionScore, 0.2);
    EXPECT_EQ(kept.recommendation, ReviewRecommendation::pendingApproval);
}

} // namespace
