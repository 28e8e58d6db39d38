#include "AppLogger.h"
#include "AwaitTask.h"
#include "BackendStandIn.h"
#include "EnvironmentOverride.h"
#include "FileSizeLimit.h"
#include "NoticeManager.h"
#include "TemporaryFolderTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QJsonObject notice(const QString& id, qint64 priority, bool persistent = false, const QJsonObject& extra = {})
{
    QJsonObject object{{"id", id},
                       {"title", id.toUpper()},
                       {"message", "Message of " + id},
                       {"persistent", persistent},
                       {"priority", priority}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

class NoticeManagerTests : public TemporaryFolderTest {
protected:
    NoticeManagerTests()
    {
        EXPECT_TRUE(standIn_.listen());
        preferences_.setValue(backendBaseURLKey(Api::local), standIn_.baseURL());
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_.append(entry.line); });
    }
    ~NoticeManagerTests() override { AppLogger::setSink({}); }

    // `canUpdate` false: a build without an update feed, which sets no update check.
    std::unique_ptr<NoticeManager> makeManager(bool canUpdate = true)
    {
        auto manager = std::make_unique<NoticeManager>(preferences_);
        manager->setUrlOpener([this](const QUrl& url) { opened_.append(url.toString()); });
        if (canUpdate) {
            manager->setUpdateCheck([this] { ++updateChecks_; });
        }
        return manager;
    }

    void serve(const QJsonArray& notices) { standIn_.setNotices(notices); }
    void fetch(NoticeManager& manager)
    {
        awaitTask(manager.fetchAndShowNotice(Api::local, QStringLiteral("vistrel"), QStringLiteral("1.0")));
    }

    QStringList ids(const QList<Notice>& notices) const
    {
        QStringList result;
        for (const Notice& entry : notices) {
            result.append(entry.id);
        }
        return result;
    }
    bool logged(const QString& text) const
    {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&text](const QString& line) { return line.contains(text); });
    }

    BackendStandIn standIn_;
    Preferences preferences_{QStringLiteral("com.norvane.Vistrel")};
    QStringList lines_;
    QStringList opened_;
    int updateChecks_ = 0;
};

TEST_F(NoticeManagerTests, SortsByPriorityStablyAndShowsTheFirst)
{
    serve({notice("a", 5), notice("b", 10), notice("c", 10, false, {{"minAppVersion", "9.0"}})});
    auto manager = makeManager();
    fetch(*manager);
    EXPECT_EQ(ids(manager->notices()), QStringList({"b", "c", "a"}));
    ASSERT_TRUE(manager->currentNotice());
    EXPECT_EQ(manager->currentNotice()->id, QStringLiteral("b"));
    EXPECT_TRUE(manager->showNotice());
    EXPECT_TRUE(logged("Showing remote notice: b - B"));

    ASSERT_EQ(standIn_.requests().size(), 1);
    const BackendStandIn::Request request = standIn_.requests().first();
    EXPECT_TRUE(request.path.endsWith("/getAnnouncements"));
    EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
              QJsonObject({{"productId", "vistrel"}, {"appVersion", "1.0"}}));
}

TEST_F(NoticeManagerTests, OnlyABackendTheBuildOrTheEnvironmentNamesIsAsked)
{
    int requests = 0;
    QObject::connect(&standIn_, &BackendStandIn::requestReceived, [&requests] { ++requests; });
    serve({notice("a", 1)});
    preferences_.removeValue(backendBaseURLKey(Api::local));
    EnvironmentOverride environment;
    environment.unset("VISTREL_BACKEND_URL");

    // The default build names no hosted backend: the check fails at once, before any request.
    auto manager = makeManager();
    awaitTask(manager->fetchAndShowNotice(Api::prod, QStringLiteral("vistrel"), QStringLiteral("1.0")));
    EXPECT_TRUE(logged("Failed to fetch remote notices: Backend not configured"))
        << lines_.join('\n').toStdString();
    EXPECT_TRUE(manager->notices().isEmpty());

    environment.set("VISTREL_BACKEND_URL", standIn_.baseURL().toUtf8());
    fetch(*manager);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(ids(manager->notices()), QStringList({"a"}));
}

TEST_F(NoticeManagerTests, AFailedCheckLogsAndKeepsTheState)
{
    struct Case {
        const char* name;
        BackendStandIn::Reply reply;
        QString warning;
    };
    auto body = [](const QJsonArray& notices) {
        return QJsonDocument(QJsonObject{{"notices", notices}}).toJson(QJsonDocument::Compact);
    };
    // The decoder's own words and nothing after them.
    const QString missing =
        QStringLiteral("Failed to fetch remote notices: The data couldn’t be read because it is missing.");
    const QString malformed = QStringLiteral(
        "Failed to fetch remote notices: The data couldn’t be read because it isn’t in the correct format.");
    QJsonObject withoutPersistent = notice("x", 1);
    withoutPersistent.remove("persistent");
    QJsonObject withoutPriority = notice("x", 1);
    withoutPriority.remove("priority");
    const QList<Case> cases{
        {"no persistent", {200, body({withoutPersistent})}, missing},
        {"no priority", {200, body({notice("y", 1), withoutPriority})}, missing},
        {"action case", {200, body({notice("x", 1, false, {{"action", "OpenUrl"}})})}, malformed},
        {"fractional priority", {200, body({notice("x", 1, false, {{"priority", 1.5}})})}, malformed},
        {"not found", {404, QByteArray()}, "Failed to fetch remote notices: Server error: 404 - "},
        {"not UTF-8",
         {500, QByteArray("\xff\xfe"), "text/plain"},
         "Failed to fetch remote notices: Server error: 500 - Unknown error"},
        {"not JSON", {200, "<html>"}, malformed},
    };
    serve({notice("shown", 1), notice("other", 0)});
    auto manager = makeManager();
    fetch(*manager);
    const QList<Notice> before = manager->notices();
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        standIn_.setReply(QStringLiteral("getAnnouncements"), entry.reply);
        lines_.clear();
        fetch(*manager);
        EXPECT_TRUE(std::any_of(lines_.begin(), lines_.end(), [&](const QString& line) {
            return line.endsWith(entry.warning);
        })) << lines_.join('\n').toStdString();
        EXPECT_EQ(manager->notices(), before);
        EXPECT_EQ(manager->currentNotice()->id, QStringLiteral("shown"));
        EXPECT_TRUE(manager->showNotice());
    }
}

TEST_F(NoticeManagerTests, AnEmptyListShowsNothingAndKeepsTheCardOnScreen)
{
    serve({notice("shown", 1)});
    auto manager = makeManager();
    fetch(*manager);
    serve({});
    fetch(*manager);
    EXPECT_TRUE(manager->notices().isEmpty());
    EXPECT_EQ(manager->currentNotice()->id, QStringLiteral("shown"));
    EXPECT_TRUE(manager->showNotice());
}

TEST_F(NoticeManagerTests, DismissalsLastForGoodOrForTheSession)
{
    serve({notice("kept", 3, true), notice("gone", 2), notice("last", 1, true)});
    auto manager = makeManager();
    fetch(*manager);
    manager->dismissCurrentNotice();
    EXPECT_TRUE(logged("Dismissed persistent notice for session: kept"));
    EXPECT_TRUE(logged("Showing next notice: gone"));
    EXPECT_EQ(manager->currentNotice()->id, QStringLiteral("gone"));
    EXPECT_TRUE(manager->showNotice());
    manager->dismissCurrentNotice();
    EXPECT_TRUE(logged("Permanently dismissed notice: gone"));
    EXPECT_EQ(preferences_.get(NoticeManager::dismissedNoticeIdsKey), QStringList{"gone"});
    EXPECT_EQ(manager->currentNotice()->id, QStringLiteral("last"));

    // A new check in the same run hides both.
    fetch(*manager);
    EXPECT_EQ(manager->currentNotice()->id, QStringLiteral("last"));
    manager->dismissCurrentNotice();
    EXPECT_FALSE(manager->currentNotice());
    EXPECT_FALSE(manager->showNotice());
    fetch(*manager);
    EXPECT_FALSE(manager->currentNotice());

    // After a restart the persistent ones come back, the other stays gone, also when its id is stored
    // for a persistent one.
    preferences_.set(NoticeManager::dismissedNoticeIdsKey, QStringList{"gone", "kept"});
    auto restarted = makeManager();
    fetch(*restarted);
    EXPECT_EQ(restarted->currentNotice()->id, QStringLiteral("kept"));
    restarted->dismissCurrentNotice();
    EXPECT_EQ(restarted->currentNotice()->id, QStringLiteral("last"));

    restarted->clearDismissedNotices();
    EXPECT_TRUE(logged("Cleared all dismissed notices"));
    EXPECT_EQ(preferences_.value(NoticeManager::dismissedNoticeIdsKey.name), QVariant(QVariantList()));
    EXPECT_TRUE(restarted->sessionDismissedIds().isEmpty());
    EXPECT_EQ(restarted->currentNotice()->id, QStringLiteral("last"));
}

TEST_F(NoticeManagerTests, ADismissalThatCannotBeWrittenThrowsNothingChangesNothingAndIsAnnouncedOnce)
{
    struct Case {
        const char* name;
        std::function<void(NoticeManager&)> act;
    };
    const std::vector<Case> cases = {
        {"dismiss", [](NoticeManager& m) { m.dismissCurrentNotice(); }},
        {"the action", [](NoticeManager& m) { m.handleAction(); }},
        {"clear the dismissals", [](NoticeManager& m) { m.clearDismissedNotices(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preferences_.set(NoticeManager::dismissedNoticeIdsKey, QStringList{"old"});
        serve({notice("kept", 3, true), notice("gone", 2), notice("next", 1)});
        auto manager = makeManager(false);
        fetch(*manager);
        manager->dismissCurrentNotice();
        ASSERT_EQ(manager->currentNotice()->id, QStringLiteral("gone"));
        QSignalSpy announced(manager.get(), &NoticeManager::storeFailed);
        {
            const FileSizeLimit full(0);
            EXPECT_NO_THROW(c.act(*manager));
        }
        EXPECT_EQ(preferences_.get(NoticeManager::dismissedNoticeIdsKey), QStringList{"old"});
        EXPECT_EQ(manager->currentNotice()->id, QStringLiteral("gone"))
            << "the notice stays until it is stored";
        EXPECT_TRUE(manager->showNotice());
        EXPECT_EQ(manager->sessionDismissedIds(), QSet<QString>{"kept"});
        ASSERT_EQ(announced.size(), 1);
        EXPECT_TRUE(
            announced.first().first().toString().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << announced.first().first().toString().toStdString();
        EXPECT_TRUE(logged("NoticeManager: failed to store the dismissed notices"));
    }
}

TEST_F(NoticeManagerTests, ActionsOpenOnlySafeAddressesAndAlwaysDismiss)
{
    struct Case {
        QJsonObject extra;
        QStringList opened;
        QString log;
    };
    const QList<Case> cases{
        {{{"buttonTitle", "Go"}, {"action", "openUrl"}, {"buttonUrl", "https://example.org/news"}},
         {"https://example.org/news"},
         "Opened notice action URL: https://example.org/news"},
        {{{"buttonTitle", "Go"}, {"buttonUrl", "https://example.org/page"}},
         {"https://example.org/page"},
         "Opened notice action URL: "},
        {{{"buttonTitle", "Go"}, {"buttonUrl", "vistrel://library"}},
         {"vistrel://library"},
         "Opened notice action URL: vistrel://library"},
        {{{"buttonTitle", "Go"}, {"buttonUrl", "http://example.org/"}},
         {},
         "Refused notice action URL: http://example.org/"},
        {{{"buttonTitle", "Go"}, {"buttonUrl", "file:///etc/passwd"}},
         {},
         "Refused notice action URL: file:///etc/passwd"},
        {{{"buttonTitle", "Go"}, {"buttonUrl", "javascript:alert(1)"}},
         {},
         "Refused notice action URL: javascript:alert(1)"},
        {{{"buttonTitle", "Go"}, {"buttonUrl", "smb://host/share"}},
         {},
         "Refused notice action URL: smb://host/share"},
        {{{"buttonTitle", "Go"}}, {}, "Permanently dismissed notice: n"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(QJsonDocument(entry.extra).toJson(QJsonDocument::Compact).toStdString());
        preferences_.removeValue(NoticeManager::dismissedNoticeIdsKey.name);
        serve({notice("n", 1, false, entry.extra)});
        opened_.clear();
        lines_.clear();
        auto manager = makeManager();
        fetch(*manager);
        manager->handleAction();
        EXPECT_EQ(opened_, entry.opened);
        EXPECT_TRUE(logged(entry.log)) << lines_.join('\n').toStdString();
        EXPECT_FALSE(manager->currentNotice());
        EXPECT_EQ(preferences_.get(NoticeManager::dismissedNoticeIdsKey), QStringList{"n"});
    }
}

TEST_F(NoticeManagerTests, AnUpdateNoticeStartsTheManualCheck)
{
    serve({notice("update", 1, false, {{"buttonTitle", "Update"}, {"action", "checkForUpdates"}})});
    auto manager = makeManager();
    fetch(*manager);
    manager->handleAction();
    EXPECT_EQ(updateChecks_, 1);
    EXPECT_TRUE(logged("Triggered check for updates from notice"));
    EXPECT_FALSE(manager->showNotice());
    manager->handleAction();
    manager->dismissCurrentNotice();
    EXPECT_EQ(updateChecks_, 1);
}

TEST_F(NoticeManagerTests, AnUpdateNoticeIsNeverShownWhereTheBuildCannotCheck)
{
    const QJsonObject update{{"buttonTitle", "Update"}, {"action", "checkForUpdates"}};
    serve({notice("update", 9, false, update), notice("news", 5), notice("again", 1, true, update)});
    auto manager = makeManager(false);
    fetch(*manager);
    EXPECT_EQ(manager->currentNotice()->id, QStringLiteral("news"));
    manager->dismissCurrentNotice();
    EXPECT_FALSE(manager->currentNotice());
    EXPECT_FALSE(manager->showNotice());
    EXPECT_EQ(updateChecks_, 0);

    // Where it can, the same list starts with the update notice.
    preferences_.removeValue(NoticeManager::dismissedNoticeIdsKey.name);
    auto updating = makeManager();
    fetch(*updating);
    EXPECT_EQ(updating->currentNotice()->id, QStringLiteral("update"));
}

TEST_F(NoticeManagerTests, ANoticeWaitsWhileHeldAndShowsOnceReleased)
{
    serve({notice("first", 2), notice("second", 1)});
    auto manager = makeManager();
    manager->setHeld(true);
    fetch(*manager);
    ASSERT_TRUE(manager->currentNotice());
    EXPECT_EQ(manager->currentNotice()->id, QStringLiteral("first"));
    EXPECT_FALSE(manager->showNotice());

    manager->setHeld(false);
    EXPECT_TRUE(manager->showNotice());
    // Held again, the card on screen goes until the hold ends, and the notice is not dismissed.
    manager->setHeld(true);
    EXPECT_FALSE(manager->showNotice());
    EXPECT_EQ(manager->currentNotice()->id, QStringLiteral("first"));
    EXPECT_TRUE(preferences_.get(NoticeManager::dismissedNoticeIdsKey).isEmpty());
    manager->setHeld(false);
    manager->dismissCurrentNotice();
    EXPECT_EQ(manager->currentNotice()->id, QStringLiteral("second"));
    EXPECT_TRUE(manager->showNotice());

    // Nothing to show: releasing shows nothing.
    manager->dismissCurrentNotice();
    manager->setHeld(true);
    manager->setHeld(false);
    EXPECT_FALSE(manager->showNotice());
}

TEST_F(NoticeManagerTests, TheDemoNoticesStayDismissedAcrossLaunchesInABuildWithoutUpdates)
{
    QFile demo(QStringLiteral(VISTREL_NOTICES_DEMO_PATH));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    serve(QJsonDocument::fromJson(demo.readAll()).object().value("notices").toArray());
    auto manager = makeManager(false);
    fetch(*manager);
    ASSERT_TRUE(manager->currentNotice());
    EXPECT_EQ(manager->currentNotice()->title, QStringLiteral("Welcome to Vistrel"));
    manager->dismissCurrentNotice();
    EXPECT_FALSE(manager->currentNotice()) << "the update notice cannot work here";

    auto relaunched = makeManager(false);
    fetch(*relaunched);
    EXPECT_FALSE(relaunched->currentNotice());
    EXPECT_FALSE(relaunched->showNotice());
}

TEST(NoticeTests, CodingRoundTripsAndLeavesAbsentFieldsOut)
{
    const QJsonObject full = notice("n", 7, true,
                                    {{"symbol", "star"},
                                     {"buttonTitle", "Go"},
                                     {"action", "checkForUpdates"},
                                     {"buttonUrl", "https://example.org"},
                                     {"minAppVersion", "1"},
                                     {"maxAppVersion", "2"}});
    EXPECT_EQ(Notice::fromJson(full, {}).toJson(), full);
    const QJsonObject bare = notice("m", 1);
    EXPECT_EQ(Notice::fromJson(bare, {}).toJson(), bare);
    QJsonObject nulls = bare;
    nulls.insert("symbol", QJsonValue::Null);
    EXPECT_EQ(Notice::fromJson(nulls, {}), Notice::fromJson(bare, {}));
    EXPECT_NE(qHash(Notice::fromJson(full, {})), qHash(Notice::fromJson(bare, {})));
}

} // namespace
