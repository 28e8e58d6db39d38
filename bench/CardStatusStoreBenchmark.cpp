// The card status store's read of the library, `refreshDownloadedIDs` over 10,000 vistrels, against a
// hand-written SELECT of the same two columns into the same set; the best of five runs each, alternating.
// Prints both times and the ratio (goal: at most 2).
#include "AppLogger.h"
#include "CloudKitManager.h"
#include "DataStore.h"
#include "DownloadManager.h"
#include "Preferences.h"
#include "ProfileManager.h"
#include "ScriptedCloudContainer.h"
#include "UserProfileMigration.h"
#include "Vistrel.h"
#include "VistrelCardStatusStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int vistrelCount = 10000;

double seconds(QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// The same work by hand: both columns of every row, the non-empty texts into a set.
QSet<QString> handSelect(const QString& storeFile)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(storeFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, R"(SELECT "recordID", "identifier" FROM "Vistrel")", -1, &statement, nullptr);
    QSet<QString> identifiers;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < 2; ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            if (text && *text) {
                identifiers.insert(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return identifiers;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    AppLogger::setSink([](const AppLogger::Entry&) {});
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    QDir().mkpath(folder.filePath(QStringLiteral("data")));
    DataStore store(DataStore::StorageOption::custom(folder.filePath(QStringLiteral("data"))),
                    QStringLiteral("Vistrel"));
    ManagedObjectContext& context = store.context();
    for (int i = 0; i < vistrelCount; ++i) {
        Vistrel* vistrel = context.insert<Vistrel>();
        vistrel->setRecordID(QStringLiteral("record-%1").arg(i, 5, 10, QLatin1Char('0')));
        vistrel->setIdentifier(QStringLiteral("local-%1").arg(i, 5, 10, QLatin1Char('0')));
        vistrel->setTitle(QStringLiteral("Vistrel %1").arg(i));
    }
    context.save();

    // The downloads the store also follows: none run here.
    CloudKitManager cloud(
        [&] { return std::make_unique<ScriptedCloudContainer>(folder.filePath(QStringLiteral("cloud"))); },
        [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    Preferences preferences(QStringLiteral("com.norvane.Vistrel"));
    UserProfileMigration migration(cloud, preferences);
    ProfileManager profiles(cloud, migration);
    DownloadManager downloads(profiles, cloud);
    VistrelCardStatusStore statusStore(downloads, context);
    double ours = 1e9;
    double hand = 1e9;
    QSet<QString> handIDs;
    QElapsedTimer timer;
    for (int run = 0; run < 5; ++run) {
        timer.start();
        statusStore.refreshDownloadedIDs();
        ours = std::min(ours, seconds(timer));
        timer.restart();
        handIDs = handSelect(store.storeUrl());
        hand = std::min(hand, seconds(timer));
    }
    const bool same = statusStore.downloadedIDs() == handIDs && handIDs.size() == 2 * vistrelCount;
    const double ratio = ours / hand;
    std::printf("refreshDownloadedIDs over %d vistrels, s %10.4f  baseline %10.4f  ratio %5.2f  goal <= 2.00  %s\n",
                vistrelCount, ours, hand, ratio, ratio <= 2.0 ? "met" : "MISSED");
    std::printf("same identifiers: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}
