#include "LibraryTest.h"

#include "EventWait.h"
#include "Library.h"
#include "Vistrel.h"

#include <gtest/gtest.h>

LibraryTest::LibraryTest()
{
    SharedSettings::registerDefaults(suite_);
    library_->setPlaylistManager(&playlists_);
    services_.playlistManager = &playlists_;
    services_.playerManager = &player_;
    services_.library = library_.get();
    services_.profileManager = &profiles_;
    services_.cloud = &cloud_;
    services_.catalogManager = &manager();
    services_.alerts = &alerts_;
    services_.storedSection = [this] { return storedSection_.value_or(LibrarySection::all); };
    services_.storeSection = [this](LibrarySection section) {
        if (refusesStores_) {
            return false;
        }
        storedSection_ = section;
        return true;
    };
    services_.storedSelectedItemIds = [this] { return storedIds_; };
    services_.storeSelectedItemIds = [this](const QHash<QString, QString>& ids) {
        if (refusesStores_) {
            return false;
        }
        storedIds_ = ids;
        return true;
    };
    services_.showBrowse = [this] { routes_.append(QStringLiteral("browse")); };
    services_.inspectorWidth = [this] { return inspectorWidth_; };
    services_.setInspectorWidth = [this](double width) { inspectorWidth_ = width; };
    services_.currentRouteId = [] { return QStringLiteral("library"); };
    services_.showSearch = [this](const QString& tag) { routes_.append(QStringLiteral("search:") + tag); };
    services_.showUserProfile = [this](const QString& user) { routes_.append(QStringLiteral("user:") + user); };
    services_.showPlaylist = [this](const QUuid& id) { routes_.append(QStringLiteral("playlist:") + id.toString()); };
    services_.publish = [this](const QString& id) { routes_.append(QStringLiteral("publish:") + id); };
    services_.removeFromProfileLibrary = [this](const QString& id) -> QCoro::Task<> {
        routes_.append(QStringLiteral("unlisted:") + id);
        co_return;
    };
    services_.beep = [this] { ++beeps_; };
    container_->faults().setBeforeCall([this, holding = holding_](const QString& call) {
        int once = next;
        if (*holding == every || (call == QLatin1String("fetch") && holding->compare_exchange_strong(once, none))) {
            gate_.acquire();
        }
    });
}

LibraryTest::~LibraryTest()
{
    release();
}

Vistrel& LibraryTest::addLocal(const QString& id, const QString& title, int minutesAgo, qint64 width, qint64 height)
{
    const QDateTime moment(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    Vistrel* vistrel = dataStore().context().insert<Vistrel>();
    vistrel->setIdentifier(id);
    vistrel->setTitle(title);
    vistrel->setInsertedAt(moment.addSecs(-60 * minutesAgo));
    vistrel->setWidth(width);
    vistrel->setHeight(height);
    vistrel->setType(QStringLiteral("video"));
    dataStore().context().save();
    return *vistrel;
}

VistrelRecord LibraryTest::addRemote(const QString& id, const QString& title)
{
    VistrelRecord record(id);
    record.setTitle(title);
    record.setWidth(3840);
    record.setHeight(2160);
    record.setType(QStringLiteral("video"));
    save({record.record()});
    return record;
}

void LibraryTest::favorite(const QStringList& ids)
{
    for (const QString& id : ids) {
        awaitTask(profiles_.addFavorite(id));
    }
}

void LibraryTest::hold(Hold hold)
{
    gate_.tryAcquire(gate_.available());
    released_ = false;
    *holding_ = hold;
}

void LibraryTest::holdCloud()
{
    hold(every);
}

void LibraryTest::holdNextCloudCall()
{
    hold(next);
}

void LibraryTest::release()
{
    if (!released_) {
        released_ = true;
        *holding_ = none;
        gate_.release(100);
    }
}

int LibraryTest::publishedLists() const
{
    return int(logLines(QStringLiteral("[LibraryData] loaded")).size() +
               logLines(QStringLiteral("[LibraryData] favoritesLoad complete")).size() +
               logLines(QStringLiteral("[LibraryData] favoritesLoad empty")).size());
}

void LibraryTest::waitUntil(const std::function<bool()>& done)
{
    ASSERT_TRUE(processEventsUntil(done, 30000));
}
