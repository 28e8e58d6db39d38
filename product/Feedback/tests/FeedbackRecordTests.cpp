/*
 * Checks how the feedback records are read from and written to JSON, without a manager or a
 * network. Small builders make a complete, valid topic that a test then spoils in one place, so
 * that a failure can be traced to that one change. Decoding has to report the kind of error and
 * the path to the value, or accept the input where a field is optional. Dates exist in two forms,
 * text in the backend's messages and seconds in the cache, and both have to lead back to an equal
 * record.
 */
#include "FeedbackMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

namespace {

QJsonObject topicJson(const QJsonObject& changes = {})
{
    QJsonObject object{{"id", "t1"},
                       {"productId", "vistrel"},
                       {"title", "Dark mode"},
                       {"summary", "Please"},
                       {"status", "open"},
                       {"itemCount", 2},
                       {"voteCount", 7},
                       {"lastActivityAt", "2026-03-01T10:00:00.250Z"},
                       {"createdAt", "2026-02-01T10:00:00Z"},
                       {"updatedAt", "2026-03-01T10:00:00+02:00"}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isUndefined()) {
            object.remove(it.key());
        } else {
            object.insert(it.key(), it.value());
        }
    }
    return object;
}

// Takes the object by value, so the caller's record stays complete. Removing a key differs from
// setting it to null, and the two fail with different kinds below.
QJsonObject withoutKey(QJsonObject object, const QString& key)
{
    object.remove(key);
    return object;
}

// Names the text form of dates explicitly, because the records' default is the number form used by
// the cache.
ListFeedbackTopicsResponse decodeTopics(const QJsonObject& object)
{
    return ListFeedbackTopicsResponse::fromJson(object, FeedbackDateForm::internetText);
}

// Parses with Qt and not with FeedbackCoding, so the expected instants do not depend on the parser
// being tested.
QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs).toUTC();
}

// An empty debugText means that the wording of the error is not checked; kind and path are
// compared in each case.
struct DecodeCase {
    const char* name;
    std::function<void()> decode;
    DecodingError::Kind kind;
    QString codingPath;
    QString debugText;
};

TEST(FeedbackRecords, MalformedValuesFailWithTheirKindAndPath)
{
    const QJsonObject item{{"id", "i1"},
                           {"productId", "vistrel"},
                           {"title", "T"},
                           {"description", "D"},
                           {"status", "pending"},
                           {"votes", 1},
                           {"createdAt", "2026-01-01T00:00:00Z"},
                           {"updatedAt", "2026-01-01T00:00:00Z"}};
    // The spoiled topic comes second, after a valid one, so a path with [1] shows that the index
    // is really counted. It is captured by value because the returned function runs long after the
    // argument is gone.
    const auto topicsWith = [](const QJsonObject& topic) {
        return [topic] { decodeTopics({{"topics", QJsonArray{topicJson(), topic}}}); };
    };
    // The kinds follow a pattern: a missing key is keyNotFound, null is valueNotFound, another
    // JSON type is typeMismatch, and the right type with an unusable value is dataCorrupted. So
    // voteCount fails as a mismatch for "7" but as corrupted for 7.5.
    const QList<DecodeCase> cases{
        {"unknown category",
         topicsWith(topicJson({{"category", "idea"}})),
         DecodingError::Kind::dataCorrupted,
         "topics[1].category",
         {}},
        {"status differing in case",
         topicsWith(topicJson({{"status", "Open"}})),
         DecodingError::Kind::dataCorrupted,
         "topics[1].status",
         {}},
        {"missing required key",
         topicsWith(withoutKey(topicJson(), "summary")),
         DecodingError::Kind::keyNotFound,
         "topics[1].summary",
         {}},
        {"null required value",
         topicsWith(topicJson({{"title", QJsonValue::Null}})),
         DecodingError::Kind::valueNotFound,
         "topics[1].title",
         {}},
        {"count as text",
         topicsWith(topicJson({{"voteCount", "7"}})),
         DecodingError::Kind::typeMismatch,
         "topics[1].voteCount",
         {}},
        {"count with a fraction",
         topicsWith(topicJson({{"voteCount", 7.5}})),
         DecodingError::Kind::dataCorrupted,
         "topics[1].voteCount",
         {}},
        {"date without a zone", topicsWith(topicJson({{"createdAt", "2026-02-01T10:00:00"}})),
         DecodingError::Kind::dataCorrupted, "topics[1].createdAt",
         "Cannot decode date: 2026-02-01T10:00:00"},
        {"bare calendar date", topicsWith(topicJson({{"createdAt", "2026-02-01"}})),
         DecodingError::Kind::dataCorrupted, "topics[1].createdAt", "Cannot decode date: 2026-02-01"},
        {"date as a number",
         topicsWith(topicJson({{"createdAt", 5}})),
         DecodingError::Kind::typeMismatch,
         "topics[1].createdAt",
         {}},
        {"no topics",
         [] {
             decodeTopics({{"items", QJsonArray{}}});
         },
         DecodingError::Kind::keyNotFound,
         "topics",
         {}},
        {"bad item in the items",
         [item] {
             decodeTopics({{"topics", QJsonArray{}}, {"items", QJsonArray{withoutKey(item, "votes")}}});
         },
         DecodingError::Kind::keyNotFound,
         "items[0].votes",
         {}},
        {"attachment with a line break in its Base64",
         [] {
             // Without the line break this would be AAEC, which is valid. Decoding must refuse it
             // and not skip the stray character. The second argument is the path so far and
             // becomes the start of a.dataBase64.
             FeedbackUploadAttachment::fromJson(QJsonObject{{"filename", "a"}, {"dataBase64", "AA\nEC"}},
                                                "a");
         },
         DecodingError::Kind::dataCorrupted,
         "a.dataBase64",
         {}},
        {"attachment with a character outside the alphabet",
         [] {
             FeedbackUploadAttachment::fromJson(QJsonObject{{"filename", "a"}, {"dataBase64", "AA*C"}}, "a");
         },
         DecodingError::Kind::dataCorrupted,
         "a.dataBase64",
         {}},
        {"attachment without data",
         [] {
             FeedbackUploadAttachment::fromJson(QJsonObject{{"filename", "a"}}, "a");
         },
         DecodingError::Kind::keyNotFound,
         "a.dataBase64",
         {}},
        {"vote answer without its count",
         [] {
             // The count of a topic vote does not stand in for that of an item vote; the key has
             // to be votes.
             VoteFeedbackItemResponse::fromJson({{"voted", true}, {"voteCount", 2}});
         },
         DecodingError::Kind::keyNotFound,
         "votes",
         {}},
    };
    for (const DecodeCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        try {
            testCase.decode();
            // Reached when nothing was thrown, without which a case that decodes successfully
            // would pass unnoticed.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), testCase.kind) << error.description().toStdString();
            EXPECT_EQ(error.codingPath(), testCase.codingPath);
            if (!testCase.debugText.isEmpty()) {
                EXPECT_TRUE(error.description().contains(testCase.debugText))
                    << error.description().toStdString();
            }
        }
    }
}

TEST(FeedbackRecords, LenientWhereTheRecordsAllowIt)
{
    // Null for an optional field reads as absent, unlike the required title above. Unknown keys
    // are ignored both inside a topic and at the top level.
    const QJsonObject nullCategory =
        topicJson({{"category", QJsonValue::Null}, {"extra", QJsonObject{{"x", 1}}}});
    const ListFeedbackTopicsResponse response = decodeTopics(
        {{"topics", QJsonArray{nullCategory, topicJson({{"category", "feature"}})}}, {"unknown", 1}});
    ASSERT_EQ(response.topics.size(), 2);
    EXPECT_FALSE(response.topics[0].category.has_value());
    EXPECT_EQ(response.topics[1].category, FeedbackCategory::feature);
    EXPECT_FALSE(decodeTopics({{"topics", QJsonArray{topicJson()}}}).topics[0].category.has_value());
    // Lists missing from the answer stay absent and do not become empty ones. The manager relies
    // on the difference: absent keeps what it has, empty clears it.
    EXPECT_FALSE(response.items.has_value());
    EXPECT_FALSE(response.votedTopicIds.has_value());
    EXPECT_FALSE(response.votedItemIds.has_value());
}

TEST(FeedbackRecords, ResponseDatesNameTheirInstant)
{
    const FeedbackTopic topic = decodeTopics({{"topics", QJsonArray{topicJson()}}}).topics[0];
    EXPECT_EQ(topic.lastActivityAt, utc("2026-03-01T10:00:00.250Z"));
    EXPECT_EQ(topic.createdAt, utc("2026-02-01T10:00:00Z"));
    // The text says 10:00 at +02:00, which is 08:00 in UTC.
    EXPECT_EQ(topic.updatedAt, utc("2026-03-01T08:00:00Z"));
    // From 10:00:00.250 back to 10:00:00 is -250 ms, so the fraction of a second survived
    // decoding.
    EXPECT_EQ(topic.lastActivityAt.msecsTo(utc("2026-03-01T10:00:00Z")), -250);

    // Nine fraction digits come down to 123 ms, and .5 means 500 ms; 10:00 at -01:30 is 11:30 in
    // UTC. Refused are a day that does not exist, a dot without digits, a space in place of the T
    // and an offset without its colon.
    const QList<std::pair<QString, std::optional<QDateTime>>> texts{
        {"2026-03-01T10:00:00.123456789Z", utc("2026-03-01T10:00:00.123Z")},
        {"2026-03-01T10:00:00.5-01:30", utc("2026-03-01T11:30:00.500Z")},
        {"2026-02-30T10:00:00Z", std::nullopt},
        {"2026-03-01T10:00:00.Z", std::nullopt},
        {"2026-03-01 10:00:00Z", std::nullopt},
        {"2026-03-01T10:00:00+0200", std::nullopt},
    };
    for (const auto& [text, expected] : texts) {
        EXPECT_EQ(FeedbackCoding::parseInternetDate(text), expected) << text.toStdString();
    }
}

TEST(FeedbackRecords, RequestsWriteOnlyWhatIsPresent)
{
    EXPECT_EQ(ListFeedbackTopicsRequest{}.toJson(), QJsonObject());
    const CreateFeedbackRequest minimal{"vistrel", "Crash", {}, {}, "u1", {}, {}, {}};
    EXPECT_EQ(minimal.toJson(),
              (QJsonObject{{"productId", "vistrel"}, {"title", "Crash"}, {"userId", "u1"}}));
    // The description is a null QString inside a filled optional, so it is present and written as
    // "". In the same way a present but empty attachment list becomes an empty array, while the
    // unset fields get no key.
    const CreateFeedbackRequest empty{
        "vistrel", "", QString(), {}, "u1", {}, FeedbackCategory::bug, QList<FeedbackUploadAttachment>{}};
    EXPECT_EQ(empty.toJson(), (QJsonObject{{"productId", "vistrel"},
                                           {"title", ""},
                                           {"description", ""},
                                           {"userId", "u1"},
                                           {"category", "bug"},
                                           {"attachments", QJsonArray{}}}));
    EXPECT_EQ(CreateFeedbackRequest::fromJson(empty.toJson()).toJson(), empty.toJson());
}

TEST(FeedbackRecords, AttachmentsCarryTheirBytesAsBase64)
{
    // The length is given because the data starts with a zero byte; without it the constructor
    // would stop there and hold nothing. The bytes 0, 1, 2 encode to AAEC.
    const FeedbackUploadAttachment attachment("a.bin", std::nullopt, QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(attachment.toJson(), (QJsonObject{{"filename", "a.bin"}, {"dataBase64", "AAEC"}}));
    EXPECT_EQ(FeedbackUploadAttachment::fromJson(attachment.toJson(), {}), attachment);
}

TEST(FeedbackRecords, EqualityComparesEveryFieldAndEqualValuesHashEqually)
{
    const FeedbackTopic topic = decodeTopics({{"topics", QJsonArray{topicJson()}}}).topics[0];
    FeedbackTopic merged = topic;
    merged.mergedInto = QStringLiteral("t2");
    EXPECT_NE(topic, merged);
    FeedbackTopic sameInstant = topic;
    // The same instant expressed at two hours ahead of UTC. Equality goes by the instant, and the
    // hash has to agree or equal topics would be lost in a QSet or QHash.
    sameInstant.updatedAt = topic.updatedAt.toOffsetFromUtc(7200);
    EXPECT_EQ(topic, sameInstant);
    EXPECT_EQ(qHash(topic), qHash(sameInstant));
    // Presence counts: an absent field and a present empty one differ.
    FeedbackItem absent;
    FeedbackItem empty;
    empty.creatorEmail = QString();
    EXPECT_NE(absent, empty);
    EXPECT_NE(qHash(absent), qHash(empty));
}

TEST(FeedbackRecords, TheCacheFormRoundTripsWithSecondsSinceTheReferenceDate)
{
    const FeedbackTopic topic =
        decodeTopics({{"topics", QJsonArray{topicJson({{"mergedInto", "t9"}})}}}).topics[0];
    const QJsonObject cached = topic.toJson();
    // 978307200 is the Unix time of 2001-01-01 in UTC, so the cached number counts seconds from
    // there: 791632800 for this date.
    EXPECT_DOUBLE_EQ(cached.value("createdAt").toDouble(),
                     double(utc("2026-02-01T10:00:00Z").toSecsSinceEpoch() - 978307200));
    // The comparison includes lastActivityAt with its 250 ms, so the number form must keep
    // fractions of a second.
    EXPECT_EQ(FeedbackTopic::fromJson(cached, {}), topic);
    EXPECT_EQ(FeedbackTopic::fromJson(topic.toJson(FeedbackDateForm::internetText), {},
                                      FeedbackDateForm::internetText),
              topic);
}

TEST(FeedbackRecords, StatusCasesAndNames)
{
    EXPECT_EQ(allCases<FeedbackStatus>(),
              (QList<FeedbackStatus>{FeedbackStatus::pending, FeedbackStatus::open, FeedbackStatus::completed,
                                     FeedbackStatus::rejected}));
    // The name shown and the raw value differ for this status. The raw value is what goes into
    // JSON, and reading it back is case-sensitive.
    EXPECT_EQ(displayName(FeedbackStatus::open), QStringLiteral("Active"));
    EXPECT_EQ(toRaw(FeedbackStatus::open), QStringLiteral("open"));
    EXPECT_EQ(fromRaw<FeedbackStatus>(QStringLiteral("Open")), std::nullopt);
    EXPECT_EQ(displayName(FeedbackCategory::feature), QStringLiteral("Feature"));
}

} // namespace
