#include "ApiError.h"
#include "AppLogger.h"
#include "AwaitTask.h"
#include "BackendStandIn.h"
#include "EventWait.h"
#include "FeedbackBoardStandIn.h"
#include "FeedbackIdentity.h"
#include "FeedbackManager.h"
#include "FeedbackStateCache.h"
#include "FeedbackTestBoard.h"
#include "ManualClock.h"
#include "Preferences.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace FeedbackTestBoard;

namespace {

class FeedbackManagerTests : public TemporaryFolderTest {
protected:
    FeedbackManagerTests()
    {
        EXPECT_TRUE(standIn_.listen());
        preferences_.setValue(backendBaseURLKey(Api::local), standIn_.baseURL());
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_.append(entry.line); });
    }
    // The sink captured this, so it has to be replaced before lines_ is destroyed; a later log
    // line would otherwise write into a dead object.
    ~FeedbackManagerTests() override { AppLogger::setSink({}); }

    // Returns a manager that has loaded its stored state but is not configured, so anything a test
    // wants loaded must be stored before this call. The fixed device identifier makes the userId
    // in requests predictable.
    std::unique_ptr<FeedbackManager> makeManager()
    {
        auto manager = std::make_unique<FeedbackManager>(preferences_, clock_);
        manager->setDeviceIdentifier([] { return std::optional<QString>("DEVICE-ID"); });
        return manager;
    }
    static FeedbackManagerConfig config(const std::optional<QString>& userId = std::nullopt)
    {
        return {Api::local, "vistrel", userId, "subsystem BEGINSWITH \"com.norvane.Vistrel\"",
                2,          800,       70,     {}};
    }
    // Configuring writes a log line of its own. Clearing the list afterwards lets a test count
    // just the lines that its own steps cause.
    std::unique_ptr<FeedbackManager> configuredManager()
    {
        auto manager = makeManager();
        manager->configure(config());
        lines_.clear();
        return manager;
    }
    // The cache file's inode, 0 while there is none: each write replaces the file with a new one.
    static ino_t cacheFile()
    {
        struct stat info {};
        // Equal numbers before and after a step show that the file was not rewritten, which
        // comparing contents could not show, since a rewrite may store the same bytes.
        return ::lstat(QFile::encodeName(FeedbackStateCache::defaultPath()).constData(), &info) == 0
                   ? info.st_ino
                   : 0;
    }
    // Writes raw bytes past FeedbackStateCache, so a test can store contents that its write()
    // would not produce. A failed ASSERT here leaves this helper only; the calling test goes on.
    static void writeCache(const QByteArray& contents)
    {
        const QString file = FeedbackStateCache::defaultPath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile cache(file);
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
        ASSERT_EQ(cache.write(contents), contents.size());
    }
    // Gives an empty array when the file cannot be opened. A check that some text is absent
    // therefore proves something only after the test has shown that the file exists.
    static QByteArray cacheContents()
    {
        QFile file(FeedbackStateCache::defaultPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Demands exactly one matching line, so a message logged twice fails like a missing one. As
    // lines_ keeps growing, check a text before a later step that may log it again.
    bool logged(const QString& text) const { return lines_.filter(text).size() == 1; }
    int requestsTo(const QByteArray& function) const
    {
        int count = 0;
        for (const BackendStandIn::Request& request : standIn_.requests()) {
            // The slash makes the whole last part of the path count, so a function whose name
            // merely ends the same way is not included.
            count += request.path.endsWith("/" + function) ? 1 : 0;
        }
        return count;
    }
    void serveTopics(const ListFeedbackTopicsResponse& response, bool held = false)
    {
        BackendStandIn::Reply reply{200, topicsAnswer(response)};
        reply.held = held;
        standIn_.setReply("listFeedbackTopics", reply);
    }

    BackendStandIn standIn_;
    Preferences preferences_{QStringLiteral("com.norvane.Vistrel")};
    ManualClock clock_;
    QStringList lines_;
};

TEST_F(FeedbackManagerTests, AFirstStartWritesNothingAndRemovesTheOlderKeys)
{
    for (const QString& key : FeedbackManager::legacyKeys) {
        preferences_.setValue(key, QStringLiteral("old"));
    }
    auto manager = makeManager();
    // Well past the 200 ms after which a change is saved, so a save scheduled by merely starting
    // up would have reached the disk by now.
    clock_.advance(1000);
    EXPECT_EQ(manager->state(), FeedbackState());
    EXPECT_EQ(cacheFile(), ino_t(0));
    for (const QString& key : FeedbackManager::legacyKeys) {
        EXPECT_FALSE(preferences_.storedValues().contains(key)) << key.toStdString();
    }
    EXPECT_TRUE(lines_.isEmpty()) << lines_.join('\n').toStdString();
}

TEST_F(FeedbackManagerTests, AStoredStateLoadsOnceAndIsNotWrittenBack)
{
    FeedbackState stored;
    stored.topics = {topic("t1")};
    stored.topicItems.insert("t1", {item("i1", "t1")});
    stored.votedTopicIds = {"t1"};
    FeedbackStateCache().write(stored);
    // Taken before the manager exists, so the comparison below catches a rewrite during loading as
    // well as one after the save delay.
    const ino_t written = cacheFile();
    auto manager = makeManager();
    clock_.advance(1000);
    EXPECT_EQ(manager->state(), stored);
    EXPECT_EQ(lines_, QStringList{"[main] 💬 Loaded cached feedback state (1 topics)"});
    EXPECT_EQ(cacheFile(), written);
    EXPECT_TRUE(QFileInfo(FeedbackStateCache::defaultPath()).absolutePath().startsWith(path("home/.cache/")));
    // Qt's permission flags use one hexadecimal digit for each class of user; 0x0070 covers the
    // group and 0x0007 all others, so the masked value is 0 when neither has a right.
    EXPECT_EQ(QFileInfo(FeedbackStateCache::defaultPath()).permissions() & 0x0077, 0) << "owner only";
}

// Decoding is all or nothing: the stored topic is valid, yet it is dropped along with the rest
// because one key is gone. The loss is silent, with no line in the log.
TEST_F(FeedbackManagerTests, AStoredStateMissingAKeyIsIgnoredWhole)
{
    FeedbackState stored;
    stored.topics = {topic("t1")};
    QJsonObject json = stored.toJson();
    json.remove("votedItemIds");
    writeCache(QJsonDocument(json).toJson());
    auto manager = makeManager();
    EXPECT_EQ(manager->state(), FeedbackState());
    EXPECT_TRUE(lines_.isEmpty());
}

TEST_F(FeedbackManagerTests, AStateEarlierVersionsKeptInTheSettingsMovesToTheCacheOnce)
{
    FeedbackState earlier;
    earlier.topics = {topic("old")};
    FeedbackState cached;
    cached.topics = {topic("new")};
    const QByteArray earlierJson = QJsonDocument(earlier.toJson()).toJson(QJsonDocument::Compact);
    // The stored type matters as well as the content. The state counts when it is a byte array
    // holding decodable JSON; a cut-off "{" and a text value both lead to an empty state, and both
    // are removed from the settings.
    const struct {
        const char* name;
        std::optional<FeedbackState> inCache;
        QVariant inSettings;
        FeedbackState expected;
    } cases[] = {
        {"only in the settings: moved", std::nullopt, earlierJson, earlier},
        {"in both: the cache wins", cached, earlierJson, cached},
        {"undecodable in the settings: dropped", std::nullopt, QByteArray("{"), FeedbackState()},
        {"not data in the settings: dropped", std::nullopt, QStringLiteral("text"), FeedbackState()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Clears what the case before left behind, as a leftover cache would win over the settings
        // and hide the move being tested.
        QFile::remove(FeedbackStateCache::defaultPath());
        if (testCase.inCache) {
            FeedbackStateCache().write(*testCase.inCache);
        }
        preferences_.setValue(FeedbackManager::stateKey, testCase.inSettings);
        preferences_.setValue("setting", "kept");
        {
            // The inner scope destroys the first manager, so the second one further down has to
            // start from what is on disk.
            auto manager = makeManager();
            EXPECT_EQ(manager->state(), testCase.expected);
        }
        // A fresh Preferences object on the same domain shows what was really stored, not what
        // preferences_ may hold in memory. The unrelated setting must survive the removal.
        EXPECT_FALSE(Preferences(preferences_.domain()).storedValues().contains(FeedbackManager::stateKey));
        EXPECT_EQ(Preferences(preferences_.domain()).value("setting"), "kept");
        // Read once: the next start finds it in the cache, or nothing.
        auto again = makeManager();
        EXPECT_EQ(again->state(), testCase.expected);
        // The clock has not been advanced in this test, so the move into the cache does not wait
        // for the save delay. A missing cache counts as an empty state here, which suits the two
        // dropped cases.
        EXPECT_EQ(FeedbackStateCache().read().value_or(FeedbackState()), testCase.expected);
    }
}

TEST_F(FeedbackManagerTests, LargeBoardsStayOutOfTheSettingsAndTheCacheStaysBounded)
{
    preferences_.setValue("setting", "kept");
    FeedbackState board;
    // Each character takes one byte in UTF-8, so 7 topics with 8 items each come to 56 MiB of
    // descriptions alone.
    const QString text(1024 * 1024, QLatin1Char('x'));
    for (int index = 0; index < 7; ++index) {
        const QString id = QStringLiteral("t%1").arg(index);
        board.topics.append(topic(id));
        QList<FeedbackItem> items;
        for (int count = 0; count < 8; ++count) {
            FeedbackItem large = item(QStringLiteral("%1-%2").arg(id).arg(count), id);
            large.description = text;
            items.append(large);
        }
        board.topicItems.insert(id, items);
    }
    auto manager = makeManager();
    manager->setState(board);
    clock_.advance(FeedbackManager::saveDelayMilliseconds);
    ASSERT_NE(cacheFile(), ino_t(0));

    // The unrelated setting was stored beforehand, so the settings file exists and its size means
    // something: a board of this size must not have gone into it.
    EXPECT_LT(QFileInfo(preferences_.filePath()).size(), 64 * 1024);
    Preferences reader(preferences_.domain());
    EXPECT_TRUE(reader.unreadableReason().isEmpty()) << reader.unreadableReason().toStdString();
    EXPECT_EQ(reader.value("setting"), "kept");
    EXPECT_LE(QFileInfo(FeedbackStateCache::defaultPath()).size(), FeedbackStateCache::maximumSize);
    const FeedbackState cached = FeedbackStateCache().read().value_or(FeedbackState());
    // Bounding the cache costs items, not topics: the full topic list is kept, and the next check
    // makes sure that the items were not simply all left out.
    EXPECT_EQ(cached.topics, board.topics);
    EXPECT_FALSE(cached.topicItems.isEmpty());
    for (auto it = cached.topicItems.begin(); it != cached.topicItems.end(); ++it) {
        // A topic's list is kept whole or dropped whole. A shortened list would look like a
        // complete one after the next start.
        EXPECT_EQ(it.value(), board.topicItems.value(it.key())) << it.key().toStdString();
    }
    EXPECT_EQ(manager->state(), board) << "only the cache is bounded";
}

TEST_F(FeedbackManagerTests, ChangesInABurstAreSavedOnceAfterTheLast)
{
    auto manager = makeManager();
    FeedbackItem withEmail = item("i1", "t1");
    // The address belongs in the live state but must not reach the disk, which is checked below
    // both in the decoded state and in the file's raw bytes.
    withEmail.creatorEmail = "someone@example.com";
    manager->setTopics({topic("t1")});
    clock_.advance(50);
    manager->setVotedTopicIds({"t1"});
    clock_.advance(50);
    FeedbackState last = manager->state();
    last.topicItems.insert("t1", {withEmail});
    manager->setState(last);
    manager->setUserId("host-user");
    // The state changes fall at 0, 50 and 100 ms and each restarts the 200 ms delay, so the save
    // is due at 300. This step reaches 299, where a delay counted from the first change would
    // already have written at 200.
    clock_.advance(199);
    EXPECT_EQ(cacheFile(), ino_t(0));
    clock_.advance(1);
    const ino_t written = cacheFile();
    EXPECT_NE(written, ino_t(0));
    // A timer left over from one of the earlier changes would write a second time in this stretch
    // and give the file a new inode.
    clock_.advance(1000);
    EXPECT_EQ(cacheFile(), written);
    EXPECT_EQ(FeedbackStateCache().read(), last.withoutEmailAddresses());
    EXPECT_FALSE(cacheContents().contains("someone@example.com"));
    EXPECT_FALSE(preferences_.storedValues().contains(FeedbackManager::stateKey));
}

TEST_F(FeedbackManagerTests, ConfigureChoosesTheUserId)
{
    // The manager hashes with this same stored secret, so the expected id can be worked out here.
    // The optional is dereferenced unchecked, which needs a secret that can be read or created.
    const QByteArray secret = *FeedbackIdentity::secret();
    const QString derived = FeedbackIdentity::derivedId("cloud-user", secret);
    // An id given to configure() wins over one set before, and the one set before wins over the
    // device id. Host ids come out as their hash, while the device id is used as it is.
    const struct {
        const char* name;
        std::optional<QString> before;
        std::optional<QString> configured;
        std::optional<QString> expected;
    } cases[] = {
        {"nothing given: the device id", std::nullopt, std::nullopt, "DEVICE-ID"},
        {"set before and none configured: kept", "cloud-user", std::nullopt, derived},
        {"configured: replaces what was set", "someone-else", "cloud-user", derived},
        {"configured empty: stays empty", "cloud-user", "", ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets its own manager, because an id set in one case would otherwise count as
        // set before in the next.
        auto manager = makeManager();
        if (testCase.before) {
            manager->setUserId(testCase.before);
        }
        // Drops anything logged by creating the manager or setting the id, so the comparison below
        // sees just the line from configure(). That line names the hashed id, not the host's.
        lines_.clear();
        manager->configure(config(testCase.configured));
        EXPECT_EQ(manager->userId(), testCase.expected);
        EXPECT_EQ(lines_, QStringList{"[main] 💬 FeedbackManager configured for vistrel, userId: " +
                                      *testCase.expected});
    }
}

TEST_F(FeedbackManagerTests, AHostIdIsSentOnlyAsItsKeyedHash)
{
    const QString path = FeedbackIdentity::secretPath();
    const QByteArray secret = *FeedbackIdentity::secret();
    EXPECT_EQ(secret.size(), 32);
    // A second call returns the same bytes. If the secret changed, the same user would get another
    // id and the backend would no longer recognise their votes.
    EXPECT_EQ(FeedbackIdentity::secret(), secret) << "stable across runs";
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0) << "owner only";
    const QString id = FeedbackIdentity::derivedId("cloud-user", secret);
    EXPECT_EQ(id.size(), 64);
    EXPECT_FALSE(id.contains("cloud-user"));
    // Another key gives another id, which shows that the result depends on the secret and is not a
    // plain hash of the user's id.
    EXPECT_NE(FeedbackIdentity::derivedId("cloud-user", QByteArray(32, 'x')), id);

    standIn_.feedback().seedDemo();
    auto manager = configuredManager();
    manager->setUserId("cloud-user");
    awaitTask(manager->voteTopic("topic-dark"));
    EXPECT_EQ(QJsonDocument::fromJson(standIn_.requests().last().body).object().value("userId").toString(),
              id);
    // Searching the raw request as well catches the id in places that the parsed userId field does
    // not cover.
    EXPECT_FALSE(standIn_.requests().last().raw.contains("cloud-user"));
}

TEST_F(FeedbackManagerTests, WithoutASecretNothingIsSent)
{
    const QString path = FeedbackIdentity::secretPath();
    QDir().mkpath(path); // a folder where the secret should be
    auto manager = configuredManager();
    manager->setUserId("cloud-user");
    // The manager already had the device id from configure(). A host id that cannot be hashed
    // replaces it with no id at all; neither the device id nor the plain host id is used instead,
    // and the vote then stops before a request is made.
    EXPECT_EQ(manager->userId(), std::nullopt);
    EXPECT_EQ(apiErrorOf(manager->voteItem("i1")), FeedbackManager::noUserMessage);
    EXPECT_TRUE(standIn_.requests().isEmpty());
}

TEST_F(FeedbackManagerTests, FetchedTopicsAndItemsAreMergedIntoTheState)
{
    FeedbackItem orphan = item("i9", std::nullopt, FeedbackStatus::pending);
    // Each entry takes a different path. Of the topics, t2 is left out as merged into t1 and t3 as
    // rejected, while the completed t4 stays. Of the items, b is rejected, i9 is pending without a
    // topic and gets a placeholder, loose has no topic and is not pending so it lands nowhere, and
    // elsewhere is kept under t7 although no such topic came.
    const ListFeedbackTopicsResponse response{
        {topic("t1"), topic("t2", FeedbackStatus::open, 0, "t1"), topic("t3", FeedbackStatus::rejected),
         topic("t4", FeedbackStatus::completed)},
        QList<FeedbackItem>{item("a", "t1"), item("b", "t1", FeedbackStatus::rejected), orphan,
                            item("loose", std::nullopt, FeedbackStatus::open), item("elsewhere", "t7")},
        QStringList{"t1"},
        QStringList{"a"}};
    serveTopics(response);
    auto manager = configuredManager();
    awaitTask(manager->fetchTopics());
    const FeedbackState state = manager->state();
    QStringList ids;
    for (const FeedbackTopic& entry : state.topics) {
        ids.append(entry.id);
    }
    EXPECT_EQ(ids, (QStringList{"t1", "t4", "pending-i9"}));
    EXPECT_EQ(state.topics.last(), FeedbackTopic::placeholder(orphan));
    EXPECT_EQ(state.topics.last().itemCount, 1);
    EXPECT_EQ(state.topicItems.keys(), (QStringList{"pending-i9", "t1", "t7"}));
    EXPECT_EQ(state.topicItems.value("t1"), QList<FeedbackItem>{item("a", "t1")});
    EXPECT_EQ(manager->items("pending-i9"), QList<FeedbackItem>{orphan});
    EXPECT_EQ(state.votedTopicIds, QSet<QString>{"t1"});
    EXPECT_EQ(state.votedItemIds, QSet<QString>{"a"});
    EXPECT_TRUE(logged("Found 1 pending items without topicId: [\"i9:Item i9\"]"));
    // The two numbers count different things: the topics after merging, t1, t4 and the
    // placeholder, but the items as received, including those that were left out.
    EXPECT_TRUE(logged("Fetched 3 topics, 5 items"));
    EXPECT_FALSE(manager->isLoading());

    // No items: the map stays, placeholders go, the voted sets stay when absent.
    serveTopics({{topic("t1")}, std::nullopt, std::nullopt, std::nullopt});
    awaitTask(manager->fetchTopics());
    EXPECT_EQ(manager->topics(), QList<FeedbackTopic>{topic("t1")});
    // The lists under pending-i9 and t7 remain as well, although no topic in the state carries
    // either id now.
    EXPECT_EQ(manager->state().topicItems, state.topicItems);
    EXPECT_EQ(manager->votedTopicIds(), QSet<QString>{"t1"});
    EXPECT_TRUE(logged("Fetched 1 topics, 0 items"));

    // Empty lists empty what they stand for.
    serveTopics({{topic("t1")}, QList<FeedbackItem>{}, QStringList{}, QStringList{}});
    awaitTask(manager->fetchTopics());
    EXPECT_TRUE(manager->state().topicItems.isEmpty());
    EXPECT_TRUE(manager->votedTopicIds().isEmpty());
    EXPECT_TRUE(manager->votedItemIds().isEmpty());
}

TEST_F(FeedbackManagerTests, AFailedOrUnconfiguredFetchKeepsTheState)
{
    auto unconfigured = makeManager();
    awaitTask(unconfigured->fetchTopics());
    awaitTask(unconfigured->fetchItems("t1"));
    // Two calls but one line: fetchTopics() logs that the configuration is missing, fetchItems()
    // returns silently. The check is fatal because lines_[0] is read next.
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_TRUE(lines_[0].startsWith("[main] 💬 [FeedbackManager.cpp:")) << lines_[0].toStdString();
    EXPECT_TRUE(lines_[0].contains("fetchTopics"));
    EXPECT_TRUE(lines_[0].endsWith(" FeedbackManager not configured"));
    EXPECT_TRUE(standIn_.requests().isEmpty());

    serveTopics({{topic("t1")}, std::nullopt, std::nullopt, std::nullopt});
    auto manager = configuredManager();
    // One successful fetch first, so that the failing one has a state it could lose.
    awaitTask(manager->fetchTopics());
    standIn_.setReply("listFeedbackTopics", {500, "down"});
    lines_.clear();
    // Unlike a vote, a failed fetch does not hand its error to the caller; the log line checked
    // below is where it shows.
    awaitTask(manager->fetchTopics());
    EXPECT_EQ(manager->topics(), QList<FeedbackTopic>{topic("t1")});
    EXPECT_FALSE(manager->isLoading());
    EXPECT_EQ(lines_.filter("Server error: 500 - down").size(), 1);
}

TEST_F(FeedbackManagerTests, OverlappingFetchesKeepLoadingAndDropAnOlderAnswer)
{
    auto manager = configuredManager();
    serveTopics({{topic("old")}, std::nullopt, std::nullopt, std::nullopt}, true);
    auto first = manager->fetchTopics();
    // The first request has to arrive while the held reply is set. Replacing the reply sooner
    // would give both fetches the new answer and nothing would overlap.
    EXPECT_TRUE(processEventsUntil([this] { return standIn_.requests().size() == 1; }));
    serveTopics({{topic("new")}, std::nullopt, std::nullopt, std::nullopt});
    bool loadingAfterSecond = false;
    // Manager and flag are passed as parameters because those are copied into the coroutine's
    // frame, whereas captures live in the temporary lambda. The flag is read right after the
    // second fetch ends, before the first can finish.
    awaitTask([](FeedbackManager* manager, bool* loading) -> QCoro::Task<void> {
        co_await manager->fetchTopics();
        *loading = manager->isLoading();
    }(manager.get(), &loadingAfterSecond));
    EXPECT_TRUE(loadingAfterSecond) << "the first fetch still runs";
    EXPECT_EQ(manager->topics(), QList<FeedbackTopic>{topic("new")});
    // Now the answer to the earlier request arrives after that of the later one. The order of
    // asking decides, so it is dropped, and loading ends with this last running fetch.
    standIn_.releaseHeld();
    awaitTask(std::move(first));
    EXPECT_EQ(manager->topics(), QList<FeedbackTopic>{topic("new")}) << "the older answer came last";
    EXPECT_FALSE(manager->isLoading());
}

TEST_F(FeedbackManagerTests, FetchedItemsReplaceTheTopicsListAndAddVotedIds)
{
    auto manager = configuredManager();
    // Voted ids from an items answer are added to the set, as the answer covers a single topic: b
    // stays and a joins it. A topics answer replaces the set instead.
    manager->setVotedItemIds({"b"});
    standIn_.setReply(
        "listFeedbackItems",
        {200, body(ListFeedbackItemsResponse{{item("a", "t1"), item("r", "t1", FeedbackStatus::rejected)},
                                             QStringList{"a"}}
                       .toJson(FeedbackDateForm::internetText))});
    awaitTask(manager->fetchItems("t1"));
    EXPECT_EQ(manager->items("t1"), QList<FeedbackItem>{item("a", "t1")});
    EXPECT_EQ(manager->votedItemIds(), (QSet<QString>{"a", "b"}));
    standIn_.setReply("listFeedbackItems", {200, R"({"items":[]})"});
    awaitTask(manager->fetchItems("t1"));
    // An empty answer still leaves an entry for the topic. items() returns an empty list for such
    // a topic and for one that was never fetched, so the map alone tells them apart.
    EXPECT_TRUE(manager->state().topicItems.contains("t1"));
    EXPECT_TRUE(manager->items("t1").isEmpty());
    EXPECT_TRUE(manager->items("never").isEmpty());
}

TEST_F(FeedbackManagerTests, VotesApplyTheBackendsAnswer)
{
    auto manager = configuredManager();
    FeedbackState state;
    state.topics = {topic("t1", FeedbackStatus::open, 3)};
    // The item has no topicId and sits under its placeholder's key, so the vote has to find it by
    // its own id among the stored lists.
    state.topicItems.insert("pending-i9", {item("i9", std::nullopt, FeedbackStatus::pending, 1)});
    state.votedItemIds = {"i9"};
    manager->setState(state);

    // The count goes from 3 to 12, which shows that the backend's number is taken over and that
    // the manager does not add one itself.
    standIn_.setReply("voteFeedbackTopic", {200, R"({"voted":true,"voteCount":12})"});
    EXPECT_EQ(awaitTask(manager->voteTopic("t1")).voteCount, 12);
    EXPECT_EQ(manager->topics().value(0).voteCount, 12);
    EXPECT_TRUE(manager->votedTopicIds().contains("t1"));
    EXPECT_TRUE(logged("💬 Vote on topic t1: voted=true, count=12"));

    // Item answers carry their count as votes, topic answers as voteCount. With voted false the id
    // leaves the set.
    standIn_.setReply("voteFeedbackItem", {200, R"({"voted":false,"votes":0})"});
    awaitTask(manager->voteItem("i9"));
    EXPECT_FALSE(manager->votedItemIds().contains("i9"));
    EXPECT_EQ(manager->items("pending-i9").value(0).votes, 0);
    EXPECT_TRUE(logged("💬 Vote on item i9: voted=false, votes=0"));

    // A topic the state does not hold: the set changes, no count does.
    awaitTask(manager->voteTopic("elsewhere"));
    EXPECT_TRUE(manager->votedTopicIds().contains("elsewhere"));
    EXPECT_EQ(manager->topics().value(0).voteCount, 12);

    const FeedbackState before = manager->state();
    standIn_.setReply("voteFeedbackTopic", {500, "busy"});
    EXPECT_EQ(apiErrorOf(manager->voteTopic("t1")), "Server error: 500 - busy");
    EXPECT_EQ(manager->state(), before);
}

TEST_F(FeedbackManagerTests, VotesNeedAConfigurationAUserAndNoVoteInFlight)
{
    auto unconfigured = makeManager();
    EXPECT_EQ(apiErrorOf(unconfigured->voteTopic("t1")), FeedbackManager::notConfiguredMessage);
    auto manager = configuredManager();
    // A null id takes away the device id chosen by configure(), so the manager is configured but
    // has no user.
    manager->setUserId(QString());
    EXPECT_EQ(apiErrorOf(manager->voteTopic("t1")), FeedbackManager::noUserMessage);
    EXPECT_EQ(apiErrorOf(manager->voteItem("i1")), FeedbackManager::noUserMessage);
    EXPECT_TRUE(standIn_.requests().isEmpty());

    manager->setUserId("cloud-user");
    BackendStandIn::Reply held{200, R"({"voted":true,"votes":1})"};
    held.held = true;
    standIn_.setReply("voteFeedbackItem", held);
    auto first = manager->voteItem("i1");
    // Waits until the first vote is really under way. The second one for the same item is then
    // refused locally, which the request count below confirms.
    EXPECT_TRUE(processEventsUntil([this] { return standIn_.requests().size() == 1; }));
    EXPECT_EQ(apiErrorOf(manager->voteItem("i1")), FeedbackManager::voteInFlightMessage);
    standIn_.releaseHeld();
    EXPECT_TRUE(awaitTask(std::move(first)).voted);
    EXPECT_EQ(requestsTo("voteFeedbackItem"), 1);
    EXPECT_TRUE(manager->votedItemIds().contains("i1"));
}

// The topic's items were asked for as it opened; the user's comment was stored before they came.
TEST_F(FeedbackManagerTests, AnItemsAnswerAskedForBeforeACommentKeepsTheComment)
{
    auto manager = configuredManager();
    manager->setState({{topic("t1")}, {{"t1", {item("old", "t1")}}}, {}, {}});
    BackendStandIn::Reply listed{
        200, body(ListFeedbackItemsResponse{{item("old", "t1")}, std::nullopt}.toJson(FeedbackDateForm::internetText))};
    listed.held = true;
    standIn_.setReply("listFeedbackItems", listed);
    auto fetching = manager->fetchItems("t1");
    // Fixes the order under test: the list is asked for, then the comment is created and stored,
    // and only then does the older list arrive without it.
    ASSERT_TRUE(processEventsUntil([this] { return standIn_.requests().size() == 1; }));
    standIn_.setReply("createFeedback", {201, createdAnswer(item("c1", "t1"))});
    awaitTask(manager->createFeedback("", "Me too", std::nullopt, "t1", std::nullopt, {}));
    standIn_.releaseHeld();
    awaitTask(std::move(fetching));
    // The comment is newer than the question this answer replies to, so its absence there says
    // nothing. It is kept in front of the listed items.
    EXPECT_EQ(manager->items("t1"), (QList<FeedbackItem>{item("c1", "t1"), item("old", "t1")}));

    // A later answer is the backend's word: what it leaves out goes.
    standIn_.setReply("listFeedbackItems",
                      {200, body(ListFeedbackItemsResponse{{item("old", "t1")}, std::nullopt}.toJson(
                                FeedbackDateForm::internetText))});
    awaitTask(manager->fetchItems("t1"));
    EXPECT_EQ(manager->items("t1"), QList<FeedbackItem>{item("old", "t1")});

    // A comment still on its way stays through any answer.
    BackendStandIn::Reply held{201, createdAnswer(item("c2", "t1"))};
    held.held = true;
    standIn_.setReply("createFeedback", held);
    auto commenting = manager->createFeedback("", "Again", std::nullopt, "t1", std::nullopt, {});
    // The fourth request is the held comment, after a fetch, the first comment and another fetch.
    // The next fetch must not start before it is on its way.
    ASSERT_TRUE(processEventsUntil([this] { return standIn_.requests().size() == 4; }));
    awaitTask(manager->fetchItems("t1"));
    ASSERT_EQ(manager->items("t1").size(), 2);
    EXPECT_TRUE(manager->items("t1").first().id.startsWith("pending-"));
    standIn_.releaseHeld();
    awaitTask(std::move(commenting));
    // The stored item takes the place of the pending one; keeping both would show the comment
    // twice.
    EXPECT_EQ(manager->items("t1"), (QList<FeedbackItem>{item("c2", "t1"), item("old", "t1")}));
}

TEST_F(FeedbackManagerTests, ACommentShowsAsPendingUntilTheBackendAnswers)
{
    auto manager = configuredManager();
    manager->setState({{topic("t1")}, {{"t1", {item("old", "t1")}}}, {}, {}});
    BackendStandIn::Reply held{201, createdAnswer(item("c1", "t1"))};
    held.held = true;
    // Holding the answer makes the time between sending and storing observable; otherwise the
    // pending entry could be gone before a check sees it.
    standIn_.setReply("createFeedback", held);
    auto commenting = manager->createFeedback("", "Me too", std::nullopt, "t1", std::nullopt, {});
    EXPECT_TRUE(processEventsUntil([this] { return standIn_.requests().size() == 1; }));
    const QList<FeedbackItem> pending = manager->items("t1");
    ASSERT_EQ(pending.size(), 2);
    EXPECT_TRUE(pending[0].id.startsWith("pending-"));
    // The prefix takes 8 characters and leaves 36 for the rest, the length of a UUID written
    // without braces.
    EXPECT_EQ(pending[0].id.size(), 44);
    EXPECT_EQ(pending[0].description, "Me too");
    EXPECT_EQ(pending[0].status, FeedbackStatus::pending);
    standIn_.releaseHeld();
    EXPECT_EQ(awaitTask(std::move(commenting)).id, "c1");
    EXPECT_EQ(manager->items("t1"), (QList<FeedbackItem>{item("c1", "t1"), item("old", "t1")}));
    EXPECT_TRUE(logged("💬 Created feedback: "));
    // The whole object is compared, so an extra key would fail too: no email address, category or
    // attachments are sent when none are given. The userId is the device id because the
    // configuration names no user.
    EXPECT_EQ(QJsonDocument::fromJson(standIn_.requests().last().body).object(),
              (QJsonObject{{"productId", "vistrel"},
                           {"title", ""},
                           {"description", "Me too"},
                           {"userId", "DEVICE-ID"},
                           {"topicId", "t1"}}));

    standIn_.setReply("createFeedback", {500, "down"});
    EXPECT_EQ(apiErrorOf(manager->createFeedback("", "Again", std::nullopt, "t1", std::nullopt, {})),
              "Server error: 500 - down");
    // The pending entry is taken out again on failure, and the comments that were there before
    // keep their order.
    EXPECT_EQ(manager->items("t1"), (QList<FeedbackItem>{item("c1", "t1"), item("old", "t1")}));

    // Filed by the backend under another topic.
    standIn_.setReply("createFeedback", {200, createdAnswer(item("c2", "t2"))});
    awaitTask(manager->createFeedback("", "Moved", std::nullopt, "t1", std::nullopt, {}));
    // The pending entry leaves t1 and the stored item goes where the backend put it, even though
    // the state holds no topic t2.
    EXPECT_EQ(manager->items("t1").size(), 2);
    EXPECT_EQ(manager->items("t2"), QList<FeedbackItem>{item("c2", "t2")});
}

TEST_F(FeedbackManagerTests, ANewReportEntersTheStateOnlyOnSuccess)
{
    auto manager = configuredManager();
    manager->setTopics({topic("t1")});
    const FeedbackItem orphan = item("r1", std::nullopt, FeedbackStatus::pending);
    standIn_.setReply("createFeedback", {201, createdAnswer(orphan)});
    awaitTask(manager->createFeedback("Crash", "", std::nullopt, std::nullopt, FeedbackCategory::bug, {}));
    // The placeholder goes in front of the existing topics here, whereas a fetch appends it after
    // them.
    EXPECT_EQ(manager->topics().value(0), FeedbackTopic::placeholder(orphan));
    EXPECT_EQ(manager->items("pending-r1"), QList<FeedbackItem>{orphan});
    const QJsonObject sent = QJsonDocument::fromJson(standIn_.requests().last().body).object();
    EXPECT_EQ(sent.value("description"), "");
    EXPECT_FALSE(sent.contains("topicId"));
    EXPECT_FALSE(sent.contains("attachments"));

    standIn_.setReply("createFeedback", {200, createdAnswer(item("r2", "t1"))});
    awaitTask(manager->createFeedback("Idea", "More", "me@example.com", std::nullopt,
                                      FeedbackCategory::feature, {}));
    EXPECT_EQ(manager->items("t1").value(0).id, "r2");
    EXPECT_EQ(manager->topics().size(), 2) << "no placeholder for a filed report";

    const FeedbackState before = manager->state();
    // The text under error in the answer's body becomes the message. Without such a body, as with
    // the 503 below, the message is built from the status code and the body as it came.
    standIn_.setReply("createFeedback", {400, R"({"error":"Title is required"})"});
    EXPECT_EQ(apiErrorOf(manager->createFeedback("", "", std::nullopt, std::nullopt, std::nullopt, {})),
              "Title is required");
    standIn_.setReply("createFeedback", {503, ""});
    EXPECT_EQ(apiErrorOf(manager->createFeedback("X", "", std::nullopt, std::nullopt, std::nullopt, {})),
              "Server error: 503 - ");
    EXPECT_EQ(manager->state(), before);

    manager->setUserId(QString());
    const qsizetype sent_ = standIn_.requests().size();
    // A topic is named on purpose: with one, a pending comment could have been shown before the
    // check for a user, and the state compared below would give it away.
    EXPECT_EQ(apiErrorOf(manager->createFeedback("X", "", std::nullopt, "t1", std::nullopt, {})),
              FeedbackManager::noUserMessage);
    EXPECT_EQ(standIn_.requests().size(), sent_);
    EXPECT_EQ(manager->state(), before);
}

// The demo board as the run script starts it: what is pending when the review delay is set, and a
// report sent after it, stop being pending once reviewed, so the board's spinners and its polling end.
TEST_F(FeedbackManagerTests, TheDemoBoardsPendingReportsAndTopicsAreReviewedAfterTheSetDelay)
{
    standIn_.feedback().seedDemo();
    // Comes after the seeding, because the delay applies to what is pending at the moment it is
    // set as well as to later reports.
    standIn_.feedback().setFilePendingAfter(0);
    auto manager = configuredManager();
    awaitTask(manager->createFeedback("Shuffle", "In a playlist", std::nullopt, std::nullopt,
                                      FeedbackCategory::feature, {}));
    // Even with a delay of 0 the answer to the creation still says pending, and the manager keeps
    // that status until a fetch brings a new one.
    ASSERT_EQ(manager->topics().value(0).status, FeedbackStatus::pending);
    const auto pending = [&] {
        QStringList ids;
        for (const FeedbackTopic& entry : manager->topics()) {
            if (entry.status == FeedbackStatus::pending) {
                ids.append(entry.id);
            }
        }
        return ids;
    };
    // The condition fetches anew each time it is tried, since a review in the backend does not
    // reach the manager's state by itself.
    ASSERT_TRUE(processEventsUntil([&] {
        awaitTask(manager->fetchTopics());
        return pending().isEmpty();
    })) << pending().join(", ").toStdString();
    QStringList titles;
    for (const FeedbackTopic& entry : manager->topics()) {
        titles.append(entry.title);
    }
    // An empty pending list alone would also be reached if the reports had vanished. The titles
    // show that they were kept as reviewed topics.
    EXPECT_TRUE(titles.contains("Shuffle"));
    EXPECT_TRUE(titles.contains("Crash when removing a playlist"));
    EXPECT_TRUE(titles.contains("Wallpaper stops after sleep"));
}

} // namespace
