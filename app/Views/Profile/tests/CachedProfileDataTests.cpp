/*
 * Tests the JSON snapshot of a profile in both directions, and the record built from it. sample()
 * supplies a snapshot whose bio is left unset. The decoding cases pass it through withChange(),
 * which alters one entry of its JSON, so a refusal can be traced to that entry alone.
 */
#include "CachedProfileData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

CachedProfileData sample()
{
    CachedProfileData data;
    data.displayName = QStringLiteral("Alice");
    data.website = QStringLiteral("https://example.org");
    data.isPublic = true;
    data.submissionCount = 3;
    data.points = 1234;
    data.totalLikes = 7;
    data.totalDownloads = 9;
    data.libraryCount = 2;
    data.favoritesCount = 61;
    return data;
}

QByteArray withChange(const std::function<void(QJsonObject&)>& change)
{
    QJsonObject object = QJsonDocument::fromJson(sample().toJson()).object();
    // Works on the parsed object instead of the text, so a change can also store a wrong type,
    // such as 1 for a bool.
    change(object);
    return QJsonDocument(object).toJson();
}

TEST(CachedProfileDataTest, theSnapshotRoundTripsWithTheStringsOnlyWhenSet)
{
    const QByteArray json = sample().toJson();
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    QStringList keys = object.keys();
    keys.sort();
    // Nine keys for the nine values set: the unset bio is left out entirely, not written as null
    // or as empty text.
    EXPECT_EQ(keys, (QStringList{"displayName", "favoritesCount", "isPublic", "libraryCount", "points",
                                 "submissionCount", "totalDownloads", "totalLikes", "website"}));
    EXPECT_EQ(CachedProfileData::fromJson(json), sample());
    EXPECT_FALSE(json.contains('\n')); // not pretty-printed
}

TEST(CachedProfileDataTest, everyBoolAndIntIsRequiredAndTheStringsAreNot)
{
    // Wrong types are refused, not converted: 1 is no bool, "12" is no int and 1.5 isn't cut to 1.
    // A string may be absent or null, but not a number.
    const struct {
        const char* name;
        std::function<void(QJsonObject&)> change;
        bool decodes;
    } cases[] = {
        {"no totalLikes", [](QJsonObject& o) { o.remove("totalLikes"); }, false},
        {"no isPublic", [](QJsonObject& o) { o.remove("isPublic"); }, false},
        {"isPublic as a number", [](QJsonObject& o) { o.insert("isPublic", 1); }, false},
        {"points as text", [](QJsonObject& o) { o.insert("points", "12"); }, false},
        {"points with a fraction", [](QJsonObject& o) { o.insert("points", 1.5); }, false},
        {"a name that is a number", [](QJsonObject& o) { o.insert("displayName", 5); }, false},
        {"no displayName", [](QJsonObject& o) { o.remove("displayName"); }, true},
        {"a null bio", [](QJsonObject& o) { o.insert("bio", QJsonValue::Null); }, true},
        {"an unknown key", [](QJsonObject& o) { o.insert("avatar", "x"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CachedProfileData::fromJson(withChange(c.change)).has_value(), c.decodes);
    }
    EXPECT_EQ(CachedProfileData::fromJson(withChange([](QJsonObject& o) { o.remove("displayName"); }))->displayName,
              std::nullopt);
    // Empty input, an array, JSON cut off midway and a bare string decode to nothing instead of to
    // a default snapshot.
    for (const QByteArray& broken : {QByteArray(), QByteArray("[]"), QByteArray("{\"isPublic\":"),
                                     QByteArray("\"text\"")}) {
        EXPECT_FALSE(CachedProfileData::fromJson(broken)) << broken.constData();
    }
}

TEST(CachedProfileDataTest, theProvisionalRecordHoldsTheTextsFlagAndCountOnly)
{
    CachedProfileData data = sample();
    data.isPublic = false;
    const UserProfileRecord record = data.provisionalRecord(QStringLiteral("_alice"));
    EXPECT_EQ(record.recordID().recordName, QStringLiteral("profile-_alice"));
    EXPECT_EQ(record.displayName(), QStringLiteral("Alice"));
    EXPECT_EQ(record.bio(), std::nullopt);
    EXPECT_EQ(record.website(), QStringLiteral("https://example.org"));
    EXPECT_FALSE(record.isPublic());
    EXPECT_EQ(record.submissionCount(), 3);
    // The snapshot knows that there are 61 favourites but not which, so the list stays empty.
    EXPECT_TRUE(record.favorites().isEmpty());
    EXPECT_FALSE(record.avatarLarge());
}

} // namespace
