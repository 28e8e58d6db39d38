#include "FeedbackStateCache.h"
#include "FeedbackTestBoard.h"
#include "FileError.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace FeedbackTestBoard;

namespace {

using FeedbackStateCacheTests = TemporaryFolderTest;

QList<FeedbackItem> itemsOfSize(const QString& topicId, qsizetype bytes)
{
    FeedbackItem large = item(topicId + "-item", topicId);
    large.description = QString(bytes, QLatin1Char('x'));
    return {large};
}

QStringList listIds(const FeedbackState& state)
{
    return state.topicItems.keys();
}

} // namespace

TEST_F(FeedbackStateCacheTests, TheBoardsFirstTopicsAreKeptAndTheLargestListsGoPastTheSize)
{
    constexpr qsizetype mebibyte = 1024 * 1024;
    FeedbackState many;
    QStringList first;
    for (int index = 0; index < FeedbackStateCache::maximumItemLists + 8; ++index) {
        // Ids that sort otherwise than the board's order.
        const QString id = QStringLiteral("t%1").arg(99 - index);
        many.topics.append(topic(id));
        many.topicItems.insert(id, {item(id + "-a", id)});
        if (index < FeedbackStateCache::maximumItemLists) {
            first.append(id);
        }
    }
    many.topicItems.insert("not-on-the-board", {item("loose", "not-on-the-board")});
    first.sort();

    FeedbackState large;
    large.topics = {topic("big"), topic("mid"), topic("small")};
    large.topicItems = {{"big", itemsOfSize("big", 10 * mebibyte)},
                        {"mid", itemsOfSize("mid", 4 * mebibyte)},
                        {"small", itemsOfSize("small", 3 * mebibyte)}};

    FeedbackState withEmail;
    withEmail.topics = {topic("t1")};
    FeedbackItem mailed = item("i1", "t1");
    mailed.creatorEmail = "someone@example.com";
    withEmail.topicItems.insert("t1", {mailed});
    withEmail.votedItemIds = {"i1"};

    const struct {
        const char* name;
        FeedbackState state;
        QStringList lists;
    } cases[] = {
        {"more lists than allowed: the board's first ones", many, first},
        {"past the size: the largest goes", large, {"mid", "small"}},
        {"small: all of it, without e-mail addresses", withEmail, {"t1"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const FeedbackState kept = FeedbackStateCache::bounded(testCase.state);
        EXPECT_EQ(listIds(kept), testCase.lists);
        EXPECT_EQ(kept.topics, testCase.state.topics);
        EXPECT_EQ(kept.votedItemIds, testCase.state.votedItemIds);
        for (const QString& id : testCase.lists) {
            EXPECT_EQ(kept.topicItems.value(id), testCase.state.withoutEmailAddresses().topicItems.value(id));
        }
        const FeedbackStateCache cache(path("cache/state.json"));
        cache.write(testCase.state);
        EXPECT_LE(QFileInfo(cache.path()).size(), FeedbackStateCache::maximumSize);
        EXPECT_EQ(cache.read(), kept);
    }
}

TEST_F(FeedbackStateCacheTests, AFileThatIsNoUsableCacheReadsAsNone)
{
    FeedbackState board;
    board.topics = {topic("t1")};
    const QByteArray good = QJsonDocument(board.toJson()).toJson(QJsonDocument::Compact);
    const QString target = writeFile("elsewhere/state.json", good);
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        bool readable;
    } cases[] = {
        {"a good file", [&](const QString& file) { writeFile(file, good); }, true},
        {"none", [](const QString&) {}, false},
        {"a link to a good file", [&](const QString& file) { QFile::link(target, path(file)); }, false},
        {"a folder", [&](const QString& file) { makeFolder(file); }, false},
        {"not JSON", [&](const QString& file) { writeFile(file, "{"); }, false},
        {"larger than a cache may be",
         [&](const QString& file) {
             writeFile(file, good + QByteArray(FeedbackStateCache::maximumSize, ' '));
         },
         false},
    };
    int index = 0;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString file = QStringLiteral("case%1/state.json").arg(index++);
        makeFolder(QFileInfo(path(file)).absolutePath().mid(path().size() + 1));
        testCase.make(file);
        const std::optional<FeedbackState> read = FeedbackStateCache(path(file)).read();
        EXPECT_EQ(read.has_value(), testCase.readable);
        if (read) {
            EXPECT_EQ(*read, board);
        }
    }
}

TEST_F(FeedbackStateCacheTests, AFailedWriteKeepsTheFileAsItWas)
{
    FeedbackState board;
    board.topics = {topic("t1")};
    const FeedbackStateCache cache(path("cache/state.json"));
    cache.write(board);

    FeedbackState tooLarge;
    tooLarge.topics = {topic("t2")};
    tooLarge.topics.first().title = QString(FeedbackStateCache::maximumSize, QLatin1Char('x'));
    EXPECT_THROW(cache.write(tooLarge), FileError);
    EXPECT_EQ(cache.read(), board);
}
