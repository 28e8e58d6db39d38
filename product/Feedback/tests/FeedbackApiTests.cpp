#include "ApiError.h"
#include "AwaitTask.h"
#include "BackendStandIn.h"
#include "CancellationError.h"
#include "FeedbackApi.h"
#include "FeedbackBoardStandIn.h"
#include "FeedbackTestBoard.h"
#include "MultipartBody.h"
#include "Preferences.h"
#include "TemporaryFolderTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace FeedbackTestBoard;

namespace {

// The update time lies half a second after the creation time, so a test can tell whether
// fractional seconds survive parsing.
const QByteArray createdItem =
    R"({"item":{"id":"i1","productId":"vistrel","title":"T","description":"","status":"pending","votes":0,)"
    R"("createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00.5Z"}})";

class FeedbackApiTests : public TemporaryFolderTest {
protected:
    // The server listens first and only then is its address stored, under the key for the local
    // API. The check is an EXPECT because GoogleTest's fatal assertions return from the function,
    // which a constructor does not allow.
    FeedbackApiTests()
    {
        EXPECT_TRUE(standIn_.listen());
        preferences_.setValue(backendBaseURLKey(Api::local), standIn_.baseURL());
    }

    // With no recorded request this records a failure and returns a default request, because
    // calling last() on an empty list would be undefined behaviour.
    BackendStandIn::Request lastRequest() const
    {
        EXPECT_FALSE(standIn_.requests().isEmpty());
        return standIn_.requests().isEmpty() ? BackendStandIn::Request() : standIn_.requests().last();
    }
    // A body that is not a JSON object, such as a multipart form, yields an empty object here, so
    // comparisons with expected keys then fail.
    QJsonObject lastBody() const { return QJsonDocument::fromJson(lastRequest().body).object(); }

    // The error text of a call that must fail with ApiError.

    CreateFeedbackRequest report(const std::optional<QList<FeedbackUploadAttachment>>& attachments) const
    {
        // The description is an empty string rather than nullopt, so it is still sent as an empty
        // value. The two nullopt fields must leave no trace in the request.
        return {"vistrel",  "Crash", QString(), std::nullopt, "u1", std::nullopt, FeedbackCategory::bug,
                attachments};
    }

    BackendStandIn standIn_;
    Preferences preferences_{QStringLiteral("com.norvane.Vistrel")};
};

TEST_F(FeedbackApiTests, ListRequestsCarryExactlyTheirKeys)
{
    standIn_.feedback().seedDemo();
    const ListFeedbackTopicsResponse topics =
        awaitTask(listFeedbackTopics(Api::local, "vistrel", std::nullopt, std::nullopt, preferences_));
    EXPECT_FALSE(topics.topics.isEmpty());
    // Comparing whole objects also catches surplus keys: a status or userId sent as null would
    // fail here, although both arguments were nullopt.
    EXPECT_EQ(lastBody(), (QJsonObject{{"productId", "vistrel"}, {"limit", 200}, {"sort", "voteCount"}}));
    const BackendStandIn::Request request = lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.path.endsWith("/listFeedbackTopics")) << request.path.toStdString();
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), QByteArray());
    // None of the values sent contains a space, so a space in the body could only come from
    // indented or padded JSON.
    EXPECT_FALSE(request.body.contains(' ')) << "compact JSON";

    awaitTask(listFeedbackTopics(Api::local, "vistrel", FeedbackStatus::completed, "u1", preferences_));
    EXPECT_EQ(lastBody(), (QJsonObject{{"productId", "vistrel"},
                                       {"status", "completed"},
                                       {"limit", 200},
                                       {"sort", "voteCount"},
                                       {"userId", "u1"}}));

    const ListFeedbackItemsResponse items =
        awaitTask(listFeedbackItems(Api::local, "vistrel", std::nullopt, "u1", preferences_));
    EXPECT_FALSE(items.items.isEmpty());
    EXPECT_EQ(lastBody(),
              (QJsonObject{{"productId", "vistrel"}, {"limit", 200}, {"sort", "votes"}, {"userId", "u1"}}));
}

TEST_F(FeedbackApiTests, StatusesOutsideTheSuccessRangeFailWithTheServerText)
{
    const QByteArray topics = R"({"topics":[]})";
    // An empty error marks a case that must succeed. The pairs 299 and 300 pin the upper edge of
    // the success range. An empty body still leaves the separator, giving "Server error: 404 - "
    // with its trailing space, while the bytes FF FE are not valid UTF-8 and become "Unknown
    // error". A JSON error object is quoted raw for this call.
    const struct {
        int status;
        QByteArray body;
        QString error;
    } cases[] = {
        {200, topics, {}},
        {299, topics, {}},
        {300, "moved", "Server error: 300 - moved"},
        {404, "", "Server error: 404 - "},
        {500, "database down", "Server error: 500 - database down"},
        {500, R"({"error":"not for lists"})", R"(Server error: 500 - {"error":"not for lists"})"},
        {502, QByteArray("\xff\xfe", 2), "Server error: 502 - Unknown error"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.status);
        standIn_.setReply("listFeedbackTopics", {testCase.status, testCase.body});
        auto listing = listFeedbackTopics(Api::local, "vistrel", std::nullopt, std::nullopt, preferences_);
        if (testCase.error.isEmpty()) {
            // The task is moved into whichever helper consumes it, so each call is awaited once,
            // on one branch.
            EXPECT_TRUE(awaitTask(std::move(listing)).topics.isEmpty());
        } else {
            EXPECT_EQ(apiErrorOf(std::move(listing)), testCase.error);
        }
    }
}

TEST_F(FeedbackApiTests, OnlyCreateFeedbackReadsAnErrorTextFromAFailedAnswer)
{
    // Only an object whose single key is "error" gives its bare text. Adding "code" turns the same
    // answer back into the generic form with the whole body quoted. In the last case C3 announces
    // a two-byte UTF-8 character, but 28 cannot continue one, so the body is unreadable.
    const struct {
        int status;
        QByteArray body;
        QString error;
    } cases[] = {
        {400, R"({"error":"Title is required"})", "Title is required"},
        {400, R"({"error":"Title is required","code":7})",
         R"(Server error: 400 - {"error":"Title is required","code":7})"},
        {400, R"({"message":"no"})", R"(Server error: 400 - {"message":"no"})"},
        {503, "", "Server error: 503 - "},
        {503, QByteArray("\xc3\x28", 2), "Server error: 503 - Unknown error"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.body.toStdString());
        standIn_.setReply("createFeedback", {testCase.status, testCase.body});
        EXPECT_EQ(apiErrorOf(createFeedback(Api::local, report(std::nullopt), preferences_)), testCase.error);
    }
    // The same kind of body that createFeedback unwraps stays quoted in full for a vote.
    standIn_.setReply("voteFeedbackItem", {400, R"({"error":"no"})"});
    EXPECT_EQ(apiErrorOf(voteFeedbackItem(Api::local, "i1", "u1", preferences_)),
              R"(Server error: 400 - {"error":"no"})");
}

TEST_F(FeedbackApiTests, AReportWithoutFilesGoesAsJsonWithoutAttachments)
{
    standIn_.setReply("createFeedback", {201, createdItem});
    // A missing list and an empty list must both choose JSON; a form is used only when there is at
    // least one file.
    for (const auto& attachments :
         {std::optional<QList<FeedbackUploadAttachment>>(),
          std::optional<QList<FeedbackUploadAttachment>>(QList<FeedbackUploadAttachment>())}) {
        const CreateFeedbackResponse response =
            awaitTask(createFeedback(Api::local, report(attachments), preferences_));
        EXPECT_EQ(response.item.id, "i1");
        // From 00:00:00.5 back to 00:00:00 is -500 ms; dropping the fraction while parsing would
        // give 0.
        EXPECT_EQ(response.item.updatedAt.msecsTo(response.item.createdAt), -500);
        EXPECT_EQ(lastRequest().header("Content-Type"), "application/json");
        EXPECT_EQ(lastBody(), (QJsonObject{{"productId", "vistrel"},
                                           {"title", "Crash"},
                                           {"description", ""},
                                           {"userId", "u1"},
                                           {"category", "bug"}}));
    }
}

TEST_F(FeedbackApiTests, AReportWithFilesGoesAsAMultipartFormUnderANewBoundary)
{
    // The first name holds a quote, a backslash and a line break, the characters that could break
    // a quoted header value. The image data is given an explicit length of 5 because it ends in a
    // NUL byte, which a plain literal would lose.
    const QList<FeedbackUploadAttachment> files{{"a\"b\\c\r\nd.txt", std::nullopt, "one"},
                                                {"b.png", "image/png", QByteArray("\x89PNG\0", 5)}};
    QList<QByteArray> boundaries;
    for (int call = 0; call < 2; ++call) {
        awaitTask(createFeedback(Api::local, report(files), preferences_));
        const BackendStandIn::Request request = lastRequest();
        const QByteArray contentType = request.header("Content-Type");
        const QByteArray prefix = "multipart/form-data; boundary=";
        ASSERT_TRUE(contentType.startsWith(prefix)) << contentType.toStdString();
        const QByteArray boundary = contentType.mid(prefix.size());
        // The fixed prefix with its hyphen takes 16 characters and the UUID 36, together 52.
        EXPECT_EQ(boundary.size(), 52);
        EXPECT_TRUE(QString::fromLatin1(boundary).contains(QRegularExpression(
            "^NorvaneFeedback-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")));
        EXPECT_EQ(request.raw.count("Content-Type:"), 3) << "one request header and one per file";
        // The boundary differs on each call, so the expected body is rebuilt with the one
        // announced in the header. This also proves that header and body agree.
        EXPECT_EQ(request.body,
                  MultipartBody::multipartBody(report(files), files, QString::fromLatin1(boundary)));
        boundaries.append(boundary);
    }
    EXPECT_NE(boundaries[0], boundaries[1]);
    // The stand-in read the form back.
    const QList<FeedbackItem> stored = standIn_.feedback().items();
    ASSERT_EQ(stored.size(), 2);
    // The parser undoes the escaping of the quote and the backslash, but the line break is lost
    // for good: CR and LF each became one space, hence two spaces before the d.
    EXPECT_EQ(standIn_.feedback().attachments(stored.last().id).value(0).filename, "a\"b\\c  d.txt");
    EXPECT_EQ(standIn_.feedback().attachments(stored.last().id).value(1).data, files[1].data);
}

TEST(MultipartBody, LaysOutFieldsInOrderThenFilesThenTheClosingLine)
{
    const CreateFeedbackRequest request{
        "vistrel", "T", QString(), std::nullopt, "u1", std::nullopt, FeedbackCategory::feature, std::nullopt};
    // Here a lone LF in the name becomes a single space, while the CRLF inside the file's data
    // must pass through untouched. The file without a type is sent as application/octet-stream.
    const QList<FeedbackUploadAttachment> files{{"q\"\\\n.log", std::nullopt, "x\r\ny"},
                                                {"d.json", "application/json", "{}"}};
    const QByteArray expected =
        "--B\r\nContent-Disposition: form-data; name=\"productId\"\r\n\r\nvistrel\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nT\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"description\"\r\n\r\n\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"userId\"\r\n\r\nu1\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"category\"\r\n\r\nfeature\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"attachments\"; filename=\"q\\\"\\\\ .log\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\nx\r\ny\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"attachments\"; filename=\"d.json\"\r\n"
        "Content-Type: application/json\r\n\r\n{}\r\n"
        "--B--\r\n";
    const QByteArray body = MultipartBody::multipartBody(request, files, "B");
    EXPECT_EQ(body, expected);
    // Equal capacity and size show that the buffer was sized exactly beforehand and did not grow
    // while parts were appended.
    EXPECT_EQ(body.capacity(), body.size()) << "reserved at its final size";

    // A nullopt description drops its part entirely, unlike the empty string above, which keeps a
    // part with an empty value. With no files the closing line follows the last field.
    const CreateFeedbackRequest minimal{"vistrel", "T",          std::nullopt, std::nullopt,
                                        "u1",      std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(MultipartBody::multipartBody(minimal, {}, "B"),
              "--B\r\nContent-Disposition: form-data; name=\"productId\"\r\n\r\nvistrel\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nT\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"userId\"\r\n\r\nu1\r\n"
              "--B--\r\n");
}

TEST_F(FeedbackApiTests, AMalformedFormIsRefusedByTheStandIn)
{
    QByteArray body = MultipartBody::multipartBody(report({}), {{"f", std::nullopt, "x"}}, "B");
    // Cutting four bytes removes the final "--" and its CRLF, so the body ends in "--B", which
    // opens a part instead of closing the form.
    body.chop(4);
    const FeedbackBoardStandIn::Answer answer =
        standIn_.feedback().answer("createFeedback", "multipart/form-data; boundary=B", body);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(feedbackErrorText(answer.body), "Malformed multipart form");
}

TEST_F(FeedbackApiTests, ACancelledCreationAbortsItsRequest)
{
    // A held reply keeps the call pending, so cancellation meets a request in flight rather than a
    // finished one.
    BackendStandIn::Reply held{200, createdItem};
    held.held = true;
    standIn_.setReply("createFeedback", held);
    CancellationToken token;
    // Cancelled while the stand-in holds the request.
    QObject::connect(&standIn_, &BackendStandIn::requestReceived, [token]() mutable { token.cancel(); });
    // The handler cancels its own copy of the token, so this works only if copies share their
    // cancellation state.
    EXPECT_THROW(awaitTask(createFeedback(Api::local, report(std::nullopt), preferences_, token)),
                 CancellationError);
    // The request did reach the server, and the cancelled call did not send another.
    EXPECT_EQ(standIn_.requests().size(), 1);
}

} // namespace
