#include "DecodingError.h"
#include "PlayerConfiguration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

QJsonObject object(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

const QString item = QStringLiteral(R"({"vistrelId":"%1","title":"T %1","url":"file:///v/%1.mov",)"
                                    R"("thumbnailUrl":"file:///v/%1.jpg","type":"video","appVersion":"1"})");
const QString badItem =
    QStringLiteral(R"({"vistrelId":"bad","url":"file:///v/bad.mov",)"
                   R"("thumbnailUrl":"file:///v/bad.jpg","type":"video","appVersion":"1"})");
const QString displayA = QStringLiteral("11111111-2222-3333-4444-555555555555");
const QString displayB = QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");

PlaylistItem makeItem(const QString& id)
{
    return PlaylistItem::fromJson(object(item.arg(id)));
}

PlayerQueue queueOf(QList<PlaylistItem> items)
{
    PlayerQueue queue;
    queue.items = std::move(items);
    return queue;
}

QString queue(const QString& items, const QString& extra = {})
{
    return QStringLiteral(R"({"items":[%1]%2})").arg(items, extra.isEmpty() ? QString() : "," + extra);
}

TEST(PlayerConfigurationTest, TheDefaultIsCodedExactly)
{
    const PlayerConfiguration configuration;
    EXPECT_EQ(
        QJsonDocument(configuration.toJson()).toJson(QJsonDocument::Compact),
        R"({"individual":{},"isLooping":true,"mirrored":{"index":0,"isDisabled":false,"isShuffled":false,)"
        R"("items":[],"playbackMode":{"type":"loops","value":1}},"mode":{"mirrored":{}},)"
        R"("playbackState":"stopped","scalingMode":"fill","version":8})");
    EXPECT_EQ(PlayerConfiguration::currentVersion, 8);
    EXPECT_EQ(configuration.mirrored, PlayerQueue::empty());
}

TEST(PlayerConfigurationTest, DecodingIsLenientFieldByField)
{
    const PlayerConfiguration defaults;
    const struct {
        const char* name;
        QString json;
        std::function<void(PlayerConfiguration&)> expected;
    } cases[] = {
        {"empty object", "{}", [](PlayerConfiguration&) {}},
        {"older writer without isLooping", R"({"version":7,"playbackState":"playing"})",
         [](PlayerConfiguration& c) {
             c.version = 7;
             c.playbackState = PlaybackState::playing;
         }},
        {"mode as a string", R"({"mode":"individual"})", [](PlayerConfiguration&) {}},
        {"mode individual", R"({"mode":{"individual":{}}})",
         [](PlayerConfiguration& c) { c.mode = DisplayMode::individual; }},
        {"unknown playback state", R"({"playbackState":"paused"})", [](PlayerConfiguration&) {}},
        {"nulls", R"({"version":null,"isLooping":null,"mirrored":null,"individual":null})",
         [](PlayerConfiguration&) {}},
        {"any version", R"({"version":99,"isLooping":false,"scalingMode":"fit"})",
         [](PlayerConfiguration& c) {
             c.version = 99;
             c.isLooping = false;
             c.scalingMode = ScalingMode::fit;
         }},
        {"mirrored queue without items", R"({"mirrored":{"index":3}})", [](PlayerConfiguration&) {}},
        {"queue fields fall back one by one",
         QStringLiteral(R"({"mirrored":%1})")
             .arg(queue(item.arg("a"), R"("index":"2","sourcePlaylistId":"nope","isShuffled":true)")),
         [](PlayerConfiguration& c) {
             c.mirrored.items = {makeItem("a")};
             c.mirrored.isShuffled = true;
         }},
        {"lower-case display key",
         QStringLiteral(R"({"individual":{"%1":%2}})").arg(displayB.toLower(), queue(item.arg("b"))),
         [](PlayerConfiguration& c) {
             c.individual.insert(QUuid::fromString(displayB), queueOf({makeItem("b")}));
         }},
        {"a key that is not a UUID is dropped alone",
         QStringLiteral(R"({"individual":{"screen-1":%1,"%2":%1}})").arg(queue(item.arg("a")), displayA),
         [](PlayerConfiguration& c) {
             c.individual.insert(QUuid::fromString(displayA), queueOf({makeItem("a")}));
         }},
        // One damaged queue no longer costs the other displays their queues.
        {"a damaged queue is dropped alone",
         QStringLiteral(R"({"individual":{"%1":%2,"%3":%4}})")
             .arg(displayA, queue(item.arg("a")), displayB, queue(badItem)),
         [](PlayerConfiguration& c) {
             c.individual.insert(QUuid::fromString(displayA), queueOf({makeItem("a")}));
             c.individual.insert(QUuid::fromString(displayB), {});
         }},
        {"individual not an object", R"({"individual":[1,2]})", [](PlayerConfiguration&) {}},
    };
    for (const auto& c : cases) {
        PlayerConfiguration expected = defaults;
        c.expected(expected);
        EXPECT_EQ(PlayerConfiguration::fromJson(object(c.json)), expected) << c.name;
    }
    EXPECT_THROW(PlayerConfiguration::fromJson(QJsonValue(QStringLiteral("configuration"))), DecodingError);
}

TEST(PlayerConfigurationTest, WhatDecodingLeavesOutIsListed)
{
    QStringList problems;
    PlayerConfiguration::fromJson(object(R"({"version":8,"mode":"individual"})"), &problems);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_THAT(problems[0].toStdString(), HasSubstr("left out mode"));

    problems.clear();
    PlayerConfiguration::fromJson(object(R"({"isLooping":true})"), &problems);
    EXPECT_TRUE(problems.isEmpty()) << "an absent field is no loss";
}

TEST(PlayerConfigurationTest, AnUndecodableItemIsLeftOutAndTheIndexFollowsItsItem)
{
    const struct {
        qint64 index;
        qint64 expectedIndex;
        const char* current;
    } cases[] = {
        {0, 0, "a"}, // before the bad item
        {2, 1, "c"}, // after it: moves down with its item
        {1, 1, "c"}, // the bad item itself: the next one becomes current
    };
    for (const auto& c : cases) {
        const QString text =
            queue(item.arg("a") + "," + badItem + "," + item.arg("c"), QString(R"("index":%1)").arg(c.index));
        QStringList problems;
        const PlayerQueue decoded = PlayerQueue::fromJson(object(text), {}, &problems);
        EXPECT_EQ(decoded.items, (QList<PlaylistItem>{makeItem("a"), makeItem("c")}));
        EXPECT_EQ(decoded.index, c.expectedIndex) << c.index;
        EXPECT_EQ(decoded.currentItem()->vistrelId, QString::fromLatin1(c.current));
        EXPECT_EQ(problems.size(), 1);
    }
}

TEST(PlayerConfigurationTest, EncodingWritesUpperCaseKeysAndRoundTrips)
{
    PlayerConfiguration configuration;
    configuration.mode = DisplayMode::individual;
    PlayerQueue queue;
    queue.items = {makeItem("a"), makeItem("b")};
    queue.index = 1;
    queue.sourcePlaylistId = QUuid::fromString(displayA);
    queue.playbackMode = PlaybackMode::duration(300);
    queue.isDisabled = true;
    configuration.individual.insert(QUuid::fromString(displayB.toLower()), queue);
    const QJsonObject coded = configuration.toJson();
    const QJsonObject queues = coded.value(QStringLiteral("individual")).toObject();
    EXPECT_EQ(queues.keys(), QStringList{displayB});
    EXPECT_EQ(queues.value(displayB).toObject().value(QStringLiteral("sourcePlaylistId")).toString(),
              displayA);
    EXPECT_EQ(PlayerConfiguration::fromJson(coded), configuration);
    EXPECT_FALSE(PlayerQueue().toJson().contains(QStringLiteral("sourcePlaylistId")));
}

TEST(PlayerQueueTest, MovesForwardAndBack)
{
    const struct {
        int count;
        qint64 index;
        bool looping;
        qint64 afterAdvance;
        qint64 afterGoBack;
    } cases[] = {
        {3, 0, false, 1, 0}, {3, 2, false, 2, 1}, {3, 2, true, 0, 1},  {3, 0, true, 1, 2},
        {1, 0, true, 0, 0},  {0, 0, true, 0, 0},  {0, 5, false, 5, 5},
    };
    for (const auto& c : cases) {
        PlayerQueue queue;
        for (int i = 0; i < c.count; ++i) {
            queue.items << makeItem(QString::number(i));
        }
        queue.index = c.index;
        PlayerQueue forward = queue;
        forward.advance(c.looping);
        PlayerQueue back = queue;
        back.goBack(c.looping);
        EXPECT_EQ(forward.index, c.afterAdvance) << c.count << " " << c.index << " " << c.looping;
        EXPECT_EQ(back.index, c.afterGoBack) << c.count << " " << c.index << " " << c.looping;
    }
}

TEST(PlayerQueueTest, AnIndexOutsideTheItemsHasNoCurrentItem)
{
    PlayerQueue queue;
    queue.items = {makeItem("a"), makeItem("b")};
    for (qint64 index : {-1, 2, 100}) {
        queue.index = index;
        EXPECT_EQ(queue.currentItem(), std::nullopt) << index;
    }
    queue.index = 1;
    EXPECT_EQ(queue.currentItem(), makeItem("b"));
}

TEST(PlayerConfigurationTest, EqualityIgnoresInsertionOrder)
{
    PlayerConfiguration first;
    PlayerConfiguration second;
    first.individual.insert(QUuid::fromString(displayA), {});
    first.individual.insert(QUuid::fromString(displayB), queueOf({makeItem("b")}));
    second.individual.insert(QUuid::fromString(displayB), queueOf({makeItem("b")}));
    second.individual.insert(QUuid::fromString(displayA), {});
    EXPECT_EQ(first, second);
}

TEST(PlayerConfigurationTest, ActiveSourcePlaylist)
{
    const QUuid playlist = QUuid::createUuid();
    PlayerConfiguration configuration;
    EXPECT_EQ(configuration.activeSourcePlaylistId(), std::nullopt);
    configuration.mirrored.sourcePlaylistId = playlist;
    EXPECT_EQ(configuration.activeSourcePlaylistId(), playlist);

    configuration.mode = DisplayMode::individual;
    EXPECT_EQ(configuration.activeSourcePlaylistId(), std::nullopt);
    PlayerQueue fromPlaylist;
    fromPlaylist.sourcePlaylistId = playlist;
    configuration.individual.insert(QUuid::fromString(displayA), {});
    configuration.individual.insert(QUuid::fromString(displayB), fromPlaylist);
    EXPECT_EQ(configuration.activeSourcePlaylistId(), playlist);
}

} // namespace
