// Two comparisons, printed with their ratios (best of three and five runs):
// (a) addItem on a suite holding 50 playlists of 500 items, against the same compare-and-swap update of
//     "playlists" written by hand;
// (b) syncFavoritesPlaylist of 1,000 favourites over a store of 5,000 vistrels, against one hand-written
//     SELECT ... IN (...) of the same rows turned into the same items.
#include "AppLogger.h"
#include "Library.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"
#include "Preferences.h"
#include "ProfileManager.h"
#include "ScriptedCloudContainer.h"
#include "TaskWaiter.h"
#include "UserProfileMigration.h"
#include "Vistrel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// main sets up two independent comparisons in one temporary folder, times each side with best()
// and prints the pair through report(). The first resets the stored playlists before every run,
// since each run adds to them. The second fills a store and a profile, attaches both to the
// PlaylistManager and only then times the sync; its baseline reads the same database file over a
// separate connection. Asynchronous calls are finished one by one through wait(), which keeps the
// event loop turning.
constexpr int playlistCount = 50;
constexpr int itemsPerPlaylist = 500;
// Fewer than playlistCount, so k % playlistCount sends each added item to a different playlist.
constexpr int additions = 20;
constexpr int vistrelCount = 5000;
constexpr int favoriteCount = 1000;

template <typename T> T wait(QCoro::Task<T> task)
{
    return TaskWaiter::wait(std::move(task),
                            [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
}

// A ratio of 1.1 against a goal of 1.2 prints "met". The comparison uses the unrounded ratio, so
// 1.204 shows as 1.20 and still prints "MISSED". The verdict is only printed and doesn't affect
// the exit code.
void report(const char* what, double ours, double baseline, double goal)
{
    const double ratio = ours / baseline;
    std::printf("%-58s %9.4f s  baseline %9.4f s  ratio %5.2f  goal <= %.2f  %s\n", what, ours, baseline,
                ratio, goal, ratio <= goal ? "met" : "MISSED");
    std::fflush(stdout);
}

// Everything derives from the id, so equal ids give equal items on both sides. Checksum and
// duration keep their defaults here; the hand-written SELECT fills them in afterwards.
PlaylistItem item(const QString& id)
{
    PlaylistItem result;
    result.vistrelId = id;
    result.title = QStringLiteral("Title ") + id;
    result.url = QUrl::fromLocalFile(QStringLiteral("/library/Assets/%1.mov").arg(id));
    result.thumbnailUrl = QUrl::fromLocalFile(QStringLiteral("/library/Thumbnails/%1.heic").arg(id));
    result.appVersion = QStringLiteral("3");
    return result;
}

// Takes the minimum because other load on the machine can only lengthen a run. prepare() runs
// before the timer starts, so resetting state costs nothing in the result.
double best(int runs, const std::function<void()>& prepare, const std::function<void()>& body)
{
    double fastest = 1e9;
    for (int run = 0; run < runs; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        body();
        fastest = std::min(fastest, double(timer.nsecsElapsed()) / 1e9);
    }
    return fastest;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An empty sink drops the log entries, so writing them out doesn't count in the timings.
    AppLogger::setSink([](const AppLogger::Entry&) {});
    QTemporaryDir folder;
    // Set before the first Preferences is made, so settings and data that follow the XDG folders
    // land in the temporary one and not in the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("share"))));

    // (a)
    Preferences suite(SharedSettings::suiteName());
    SharedSettings::registerDefaults(suite);
    ManualScreenProvider screens;
    PlayerManager player(suite, screens);
    PlaylistManager manager(suite, player, folder.filePath(QStringLiteral("artwork")));
    QList<Playlist> initial;
    for (int p = 0; p < playlistCount; ++p) {
        QList<PlaylistItem> items;
        for (int i = 0; i < itemsPerPlaylist; ++i) {
            items << item(QStringLiteral("v%1-%2").arg(p).arg(i));
        }
        initial << Playlist(QStringLiteral("Playlist %1").arg(p), items);
    }
    // Puts the 25,000 items back, so additions of earlier runs don't pile up. Copies keep the ids
    // of "initial", which the timed code relies on to find its playlists. Events queued by the
    // change are handled here, outside the timed part.
    const auto reset = [&] {
        suite.set(SharedSettings::playlists(), PlaylistsStore{initial});
        QCoreApplication::processEvents();
    };
    const PlaylistItem added = item(QStringLiteral("added"));
    const double ours = best(3, reset, [&] {
        for (int k = 0; k < additions; ++k) {
            manager.addItem(added, initial[k % playlistCount]);
        }
    });
    const double hand = best(3, reset, [&] {
        for (int k = 0; k < additions; ++k) {
            const QUuid id = initial[k % playlistCount].id;
            suite.update(SharedSettings::playlists(), [&](PlaylistsStore& store) {
                for (Playlist& playlist : store.playlists) {
                    if (playlist.id == id) {
                        playlist.items.append(added);
                    }
                }
            });
        }
    });
    report("(a) 20 x addItem, 50 playlists of 500 items", ours, hand, 1.2);

    // (b)
    ScriptedCloudContainer* container = nullptr;
    // The factory gives the container away but notes its address, so the benchmark can still sign
    // in on it. The second argument receives a duration and completes at once, so no real time
    // passes there.
    CloudKitManager cloud(
        [&] {
            auto made = std::make_unique<ScriptedCloudContainer>(folder.filePath(QStringLiteral("cloud")));
            container = made.get();
            return made;
        },
        [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    // Asked for first, because "container" is null until the factory has run.
    cloud.container();
    container->signIn(QStringLiteral("_bench"));
    wait(cloud.checkAvailability(1));
    QDir().mkpath(folder.filePath(QStringLiteral("data")));
    DataStore store(DataStore::StorageOption::custom(folder.filePath(QStringLiteral("data"))),
                    QStringLiteral("Vistrel"));
    Library library(store);
    for (int v = 0; v < vistrelCount; ++v) {
        Vistrel* vistrel = store.context().insert<Vistrel>();
        vistrel->setIdentifier(QStringLiteral("vistrel-%1").arg(v));
        vistrel->setTitle(QStringLiteral("Vistrel %1").arg(v));
        vistrel->setAppVersion(QStringLiteral("3"));
        vistrel->setChecksum(QStringLiteral("sum-%1").arg(v));
        vistrel->setDuration(10);
    }
    // The separate SQL connection further down sees only what has been saved to the file.
    store.context().save();
    Preferences preferences(QStringLiteral("com.norvane.Vistrel"));
    UserProfileMigration migration(cloud, preferences);
    ProfileManager profiles(cloud, migration);
    QStringList favorites;
    for (int f = 0; f < favoriteCount; ++f) {
        // 7 and 5,000 share no factor, so the 1,000 ids are all different, which the size check
        // after the sync depends on. They are also spread out: f = 714 gives 4998 and f = 715
        // wraps round to 5.
        favorites << QStringLiteral("vistrel-%1").arg((f * 7) % vistrelCount);
    }
    std::printf("adding %d favourites...\n", favoriteCount);
    for (const QString& id : favorites) {
        wait(profiles.addFavorite(id));
    }
    // Attached after the favourites are in, so the manager takes no part in the 1,000 single
    // additions.
    manager.setLibrary(&library);
    manager.setProfileManager(&profiles);

    const double sync = best(
        5, [] {}, [&] { manager.syncFavoritesPlaylist(); });
    // Without this check, a sync that found nothing would count as a very fast one.
    if (manager.favoritesPlaylist().items.size() != favoriteCount) {
        std::fprintf(stderr, "the Favorites playlist holds %lld items\n",
                     qlonglong(manager.favoritesPlaylist().items.size()));
        return 1;
    }
    QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hand"));
    sql.setDatabaseName(folder.filePath(QStringLiteral("data/Vistrel.sqlite")));
    sql.open();
    QList<PlaylistItem> handItems;
    // Building the placeholders, preparing and binding are timed along with the query itself.
    const double select = best(
        5, [] {},
        [&] {
            QStringList marks;
            for (int f = 0; f < favorites.size(); ++f) {
                marks << QStringLiteral("?");
            }
            QSqlQuery query(sql);
            query.prepare(
                QStringLiteral("SELECT identifier, title, appVersion, checksum, duration FROM Vistrel "
                               "WHERE identifier IN (%1)")
                    .arg(marks.join(QLatin1Char(','))));
            for (const QString& id : favorites) {
                query.addBindValue(id);
            }
            query.exec();
            // SQL promises no order for the rows of an IN list, so they are collected by id and
            // then put in the order of the favourites.
            QHash<QString, PlaylistItem> found;
            while (query.next()) {
                PlaylistItem entry = item(query.value(0).toString());
                entry.title = query.value(1).toString();
                entry.appVersion = query.value(2).toString();
                entry.checksum = query.value(3).toString();
                entry.duration = query.value(4).toDouble();
                found.insert(entry.vistrelId, entry);
            }
            // Keeps the list at 1,000 items instead of growing with each of the five runs.
            handItems.clear();
            for (const QString& id : favorites) {
                handItems << found.value(id);
            }
        });
    report("(b) syncFavoritesPlaylist, 1,000 of 5,000 vistrels", sync, select, 1.5);
    return 0;
}
