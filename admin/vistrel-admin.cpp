// vistrel-admin: the administrator's program over the statistics jobs, the legacy migrations, the backup
// and the catalog administration of the public database. Standard output holds one JSON document, the
// result or {"error": …}; the jobs' printed lines, their log lines and progress reports go to standard
// error. Exit 0, 1 for a failure (a refused identity included), 2 for a usage error, 130 on SIGINT, SIGTERM
// or SIGHUP.
#include "AdminCatalogCache.h"
#include "AppLogger.h"
#include "BackupService.h"
#include "BackupVerifier.h"
#include "CancellationToken.h"
#include "CatalogCommands.h"
#include "CloudContainer.h"
#include "CloudKitManager.h"
#include "CommandRefusal.h"
#include "EmbeddedCloudContainer.h"
#include "ErrorText.h"
#include "InterruptNotifier.h"
#include "ModerationCommands.h"
#include "PopularityCalculator.h"
#include "SimpleError.h"
#include "SqliteCloudDatabase.h"
#include "StandardOutput.h"
#include "TaskWaiter.h"
#include "TemporaryPopularityCalculator.h"
#include "TrendingCalculator.h"
#include "UserIdFile.h"
#include "UserProfileBulkMigration.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

constexpr int exitFailed = 1;
constexpr int exitCancelled = 130;

const char* const usage = "usage: vistrel-admin [--db DIR] [--cache-dir DIR] COMMAND\n"
                          "  whoami\n"
                          "  popularity-update\n"
                          "  popularity-top N\n"
                          "  popularity-periods\n"
                          "  popularity-period ID\n"
                          "  popularity-period-top ID N\n"
                          "  users-popularity FILE\n"
                          "  migrate-profiles (--file FILE | --all | --status)\n"
                          "  backup DEST [--assets]\n"
                          "  backup-verify FOLDER\n"
                          "  snapshot [--period ID]\n"
                          "  trending [--current ID] [--previous ID] [--limit N] [--allowed FILE]\n"
                          "  trending-ids [--window week|month]\n"
                          "  periods\n"
                          "  popular [--limit N]\n"
                          "  resolve-periods\n"
                          "  trending-history [--at DATE]\n"
                          "  migrate-snapshots\n"
                          "  submissions list [--status S] [--modified-after ISO] [--all]\n"
                          "  submissions approve ID… [--motion-level L] [--quality-score N]\n"
                          "  submissions unapprove ID | reject --reason R ID… | delete ID [--with-vistrel]\n"
                          "  colors compute [--force] ID…\n"
                          "  media video ID [--export] | thumbnail ID OUT | preview ID | upload-video FILE\n"
                          "  media upload-thumbnail FILE\n"
                          "  review ID [--refresh PREVIOUS.json]\n"
                          "  ai set NAME VALUE | set-key vision|gemini (key on stdin) | settings\n";

// The shelf size the catalog rebuild asks for.
constexpr int defaultTrendingLimit = 40;

QString usageText()
{
    return QString::fromLatin1(usage) + CatalogCommands::usage();
}

struct Session {
    CloudKitManager& manager;
    SqliteCloudDatabase& database;
    AdminCatalogCache& cache;
    const CancellationToken& token;
    BackupService& backup;
    bool recordsFailed = false; // the job ended, but some records failed
    bool cancelled = false;     // the job stopped early on an interrupt, keeping what it wrote
};

void printJson(const QJsonObject& object)
{
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void reportProgress(const QString& text)
{
    std::fputs(("  → " + text + "\n").toUtf8().constData(), stderr);
}

int count(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0) {
        throw CommandRefusal{
            QStringLiteral("“%1” is not a count: give a whole number of 0 or more").arg(text)};
    }
    return value;
}

void expectArguments(const QStringList& arguments, qsizetype wanted)
{
    if (arguments.size() != wanted) {
        throw CommandRefusal{usageText()};
    }
}

// "--name value" pairs, each name at most once and among `names`.
QHash<QString, QString> options(const QStringList& arguments, const QStringList& names)
{
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString name = arguments[i].mid(2);
        if (!arguments[i].startsWith("--") || !names.contains(name) || values.contains(name) ||
            i + 1 >= arguments.size()) {
            throw CommandRefusal{usageText()};
        }
        values.insert(name, arguments[i + 1]);
    }
    return values;
}

std::optional<QString> option(const QHash<QString, QString>& values, const QString& name)
{
    const auto found = values.constFind(name);
    return found == values.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

QJsonValue optionalJson(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Jobs that write to the database run only for an administrator identity.
void requireAdministrator(const Session& session)
{
    const QString user = session.database.currentUserRecordID().recordName;
    if (!session.database.administratorRecordNames().contains(user)) {
        throw CommandRefusal{
            QStringLiteral("Permission denied: the acting identity %1 is not an administrator "
                           "(VISTREL_CLOUD_ADMIN_IDS)")
                .arg(user),
            CommandRefusal::permissionStatus};
    }
}

QJsonObject statsJson(const VistrelStats& stats)
{
    return {{"libraryCount", stats.libraryCount},
            {"favoritesCount", stats.favoritesCount},
            {"score", stats.score()}};
}

QCoro::Task<QJsonObject> runTrendingCommand(Session& session, const QString& command,
                                            const QStringList& arguments)
{
    const QString name = command;
    const QStringList rest = arguments;
    TrendingCalculator trending(session.manager, session.cache);

    if (name == "snapshot") {
        const std::optional<QString> period = option(options(rest, {"period"}), "period");
        requireAdministrator(session);
        const QString identifier = period.value_or(trending.currentDayIdentifier());
        auto snapshotting = trending.createPeriodSnapshot(identifier, reportProgress);
        co_await snapshotting;
        co_return QJsonObject{{"period", identifier},
                              {"recordName", TrendingCalculator::periodRecordName(identifier)}};
    }
    if (name == "trending") {
        const QHash<QString, QString> values = options(rest, {"current", "previous", "limit", "allowed"});
        const int limit = values.contains("limit") ? count(values["limit"]) : defaultTrendingLimit;
        std::optional<QSet<QString>> allowed;
        if (const std::optional<QString> file = option(values, "allowed")) {
            const QStringList ids = UserIdFile::read(*file);
            allowed = QSet<QString>(ids.cbegin(), ids.cend());
        }
        auto calculating = trending.calculateTrendingVistrels(option(values, "current"),
                                                              option(values, "previous"), limit, allowed);
        const QList<TrendingCalculator::TrendingVistrel> vistrels = co_await calculating;
        QJsonArray list;
        for (const TrendingCalculator::TrendingVistrel& one : vistrels) {
            list.append(QJsonObject{{"recordName", one.vistrel.recordID().recordName},
                                    {"title", one.vistrel.title().value_or(QString())},
                                    {"currentScore", one.currentScore},
                                    {"previousScore", one.previousScore},
                                    {"delta", one.delta}});
        }
        co_return QJsonObject{{"vistrels", list}};
    }
    if (name == "trending-ids") {
        const QString window = option(options(rest, {"window"}), "window").value_or("week");
        if (window != "week" && window != "month") {
            throw CommandRefusal{QStringLiteral("“%1” is not a window: give week or month").arg(window)};
        }
        auto ranking =
            trending.trendingVistrelIDs(window == "month" ? TrendingWindow::month : TrendingWindow::week);
        const QStringList ids = co_await ranking;
        co_return QJsonObject{{"window", window}, {"ids", QJsonArray::fromStringList(ids)}};
    }
    if (name == "periods") {
        expectArguments(rest, 0);
        auto discovering = trending.discoverAvailablePeriods();
        const QList<TrendingCalculator::PeriodDescriptor> periods = co_await discovering;
        QJsonArray list;
        for (const TrendingCalculator::PeriodDescriptor& period : periods) {
            list.append(
                QJsonObject{{"identifier", period.identifier}, {"date", period.date.toString(Qt::ISODate)}});
        }
        co_return QJsonObject{{"periods", list}};
    }
    if (name == "popular") {
        const std::optional<QString> limit = option(options(rest, {"limit"}), "limit");
        auto fetching = trending.fetchMostPopularVistrels(limit ? count(*limit) : defaultTrendingLimit);
        const QList<VistrelRecord> vistrels = co_await fetching;
        QJsonArray list;
        for (const VistrelRecord& vistrel : vistrels) {
            list.append(QJsonObject{{"recordName", vistrel.recordID().recordName},
                                    {"title", vistrel.title().value_or(QString())}});
        }
        co_return QJsonObject{{"vistrels", list}};
    }
    if (name == "resolve-periods") {
        expectArguments(rest, 0);
        auto resolving = trending.resolveComparisonPeriods(std::nullopt, std::nullopt);
        const TrendingCalculator::ComparisonPeriods periods = co_await resolving;
        co_return QJsonObject{{"current", optionalJson(periods.current)},
                              {"previous", optionalJson(periods.previous)},
                              {"beforePrevious", optionalJson(periods.beforePrevious)}};
    }
    if (name == "trending-history") {
        const std::optional<QString> at = option(options(rest, {"at"}), "at");
        QDateTime moment = QDateTime::currentDateTimeUtc();
        if (at) {
            moment = QDateTime::fromString(*at, Qt::ISODate);
            if (!moment.isValid()) {
                throw CommandRefusal{
                    QStringLiteral("“%1” is not a date: give an ISO 8601 date and time").arg(*at)};
            }
        }
        auto reading = trending.fetchTrendingHistory(moment);
        const TrendingCalculator::History history = co_await reading;
        QJsonArray weeks;
        for (int weeksAgo = 1; weeksAgo <= 4; ++weeksAgo) {
            weeks.append(TrendingCalculator::historyRecordName(moment, weeksAgo));
        }
        QJsonObject shown;
        for (auto it = history.cbegin(); it != history.cend(); ++it) {
            shown.insert(it.key(), *it);
        }
        co_return QJsonObject{{"weeks", weeks}, {"history", shown}};
    }
    if (name == "migrate-snapshots") {
        expectArguments(rest, 0);
        requireAdministrator(session);
        auto migrating = trending.migratePopularitySnapshotsToPeriodStats(reportProgress);
        co_await migrating;
        co_return QJsonObject{{"finished", true}};
    }
    throw CommandRefusal{usageText()};
}

QCoro::Task<QJsonObject> runCommand(Session& session, const QString& command, const QStringList& arguments)
{
    const QString name = command;
    const QStringList rest = arguments;
    PopularityCalculator popularity(session.manager, session.cache);
    popularity.setCancellationToken(&session.token);

    if (name == "whoami") {
        expectArguments(rest, 0);
        const QString user = session.database.currentUserRecordID().recordName;
        co_return QJsonObject{{"user", user},
                              {"administrator", session.database.administratorRecordNames().contains(user)}};
    }
    if (name == "popularity-update") {
        expectArguments(rest, 0);
        requireAdministrator(session);
        auto running = popularity.updatePopularityScores(reportProgress);
        const ScoreWriteCounts counts = co_await running;
        co_return counts.toJson();
    }
    if (name == "popularity-top") {
        expectArguments(rest, 1);
        auto querying = popularity.getTopPopularVistrels(count(rest[0]));
        const QList<VistrelRecord> vistrels = co_await querying;
        QJsonArray list;
        for (const VistrelRecord& vistrel : vistrels) {
            list.append(QJsonObject{{"recordName", vistrel.recordID().recordName},
                                    {"title", vistrel.title().value_or(QString())},
                                    {"popularityScore", vistrel.popularityScore()}});
        }
        co_return QJsonObject{{"vistrels", list}};
    }
    if (name == "popularity-periods") {
        expectArguments(rest, 0);
        auto discovering = popularity.discoverAvailablePeriods();
        const QStringList periods = co_await discovering;
        co_return QJsonObject{{"periods", QJsonArray::fromStringList(periods)}};
    }
    if (name == "popularity-period") {
        expectArguments(rest, 1);
        auto fetching = popularity.getPeriodStats(rest[0]);
        const PeriodStatsRecord period = co_await fetching;
        QJsonObject stats;
        const QHash<QString, VistrelStats> map = period.stats();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            stats.insert(it.key(), statsJson(*it));
        }
        co_return QJsonObject{{"period", period.periodIdentifier()},
                              {"recordName", period.recordID().recordName},
                              {"stats", stats}};
    }
    if (name == "popularity-period-top") {
        expectArguments(rest, 2);
        const int limit = count(rest[1]);
        auto fetching = popularity.getPeriodStats(rest[0]);
        const PeriodStatsRecord period = co_await fetching;
        auto ranking = popularity.getTopVistrelsForPeriod(period, limit);
        const QList<PopularityCalculator::TopEntry> top = co_await ranking;
        QJsonArray list;
        for (const PopularityCalculator::TopEntry& entry : top) {
            QJsonObject object = statsJson(entry.stats);
            object.insert("vistrelId", entry.vistrelId);
            list.append(object);
        }
        co_return QJsonObject{{"period", period.periodIdentifier()}, {"top", list}};
    }
    if (name == "users-popularity") {
        expectArguments(rest, 1);
        requireAdministrator(session);
        const QStringList users = UserIdFile::read(rest[0]);
        TemporaryPopularityCalculator calculator(session.manager);
        calculator.setCancellationToken(&session.token);
        auto running = calculator.calculatePopularityFromUsers(users, reportProgress);
        const ScoreWriteCounts counts = co_await running;
        session.recordsFailed = !counts.failed.isEmpty();
        co_return counts.toJson();
    }
    if (name == "migrate-profiles") {
        const bool fromFile = rest.size() == 2 && rest[0] == "--file";
        if (!fromFile && (rest.size() != 1 || (rest[0] != "--all" && rest[0] != "--status"))) {
            throw CommandRefusal{usageText()};
        }
        UserProfileBulkMigration migration(session.manager);
        migration.setCancellationToken(&session.token);
        if (rest[0] == "--status") {
            auto counting = migration.checkMigrationStatus(reportProgress);
            const qint64 profiles = co_await counting;
            co_return QJsonObject{{"userProfiles", profiles}};
        }
        requireAdministrator(session);
        UserProfileBulkMigration::Summary summary;
        if (fromFile) {
            auto migrating = migration.migrateUsers(rest[1], reportProgress);
            summary = co_await migrating;
        } else {
            auto migrating = migration.migrateAllUsers(reportProgress);
            summary = co_await migrating;
        }
        session.recordsFailed = !summary.failedIds.isEmpty();
        co_return summary.toJson();
    }
    if (name == "backup") {
        const bool withAssets = rest.size() == 2 && rest[1] == "--assets";
        if (rest.size() != 1 && !withAssets) {
            throw CommandRefusal{usageText()};
        }
        auto backingUp = session.backup.backupAllData(rest[0], withAssets);
        const QList<BackupService::BackupStats> stats = co_await backingUp;
        if (!session.backup.lastError().isEmpty()) {
            throw SimpleError(session.backup.lastError());
        }
        QJsonArray list;
        for (const BackupService::BackupStats& one : stats) {
            list.append(one.toJson());
        }
        session.recordsFailed = session.backup.assetFailures() > 0;
        session.cancelled = session.backup.isCancelled();
        co_return QJsonObject{{"folder", session.backup.backupFolder()},
                              {"stats", list},
                              {"cancelled", session.backup.isCancelled()},
                              {"assetFailures", session.backup.assetFailures()}};
    }
    if (name == "backup-verify") {
        expectArguments(rest, 1);
        BackupVerifier verifier(session.manager);
        auto verifying = verifier.verify(rest[0]);
        const BackupVerifier::Result result = co_await verifying;
        session.recordsFailed = !result.differences.isEmpty();
        co_return result.toJson();
    }
    if (CatalogCommands::handles(name)) {
        const CatalogCommands::Context context{session.manager, session.cache, session.token,
                                               [&session] { requireAdministrator(session); }};
        auto running = CatalogCommands::run(context, name, rest);
        co_return co_await running;
    }
    if (ModerationCommands::handles(name)) {
        try {
            auto moderating = ModerationCommands::run(session.manager, name, rest, session.token, reportProgress);
            const ModerationCommands::Result result = co_await moderating;
            session.recordsFailed = result.recordsFailed;
            session.cancelled = result.cancelled;
            co_return result.json;
        } catch (const ModerationCommands::Refusal& refusal) {
            throw CommandRefusal{refusal.message};
        }
    }
    auto running = runTrendingCommand(session, name, rest);
    co_return co_await running;
}

// A folder given with --db names an existing database: a mistyped one would otherwise become a new, empty
// database that every job reads as a catalog without records.
QString givenDatabaseFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists()) {
        throw CommandRefusal{QStringLiteral("The database folder %1 does not exist: give the folder of "
                                            "an existing database with --db")
                                 .arg(info.absoluteFilePath())};
    }
    if (!info.isDir()) {
        throw CommandRefusal{QStringLiteral("The database folder %1 is not a folder").arg(info.absoluteFilePath())};
    }
    if (!info.isReadable() || !info.isExecutable()) {
        throw CommandRefusal{
            QStringLiteral("The database folder %1 cannot be opened: permission denied").arg(info.absoluteFilePath())};
    }
    return folder;
}

int run(const QStringList& arguments)
{
    QString folder = CloudContainer::defaultFolder();
    QString cacheDirectory = AdminCatalogCache::defaultDirectory();
    qsizetype next = 0;
    while (next + 1 < arguments.size() && arguments[next].startsWith("--")) {
        if (arguments[next] == "--db") {
            folder = givenDatabaseFolder(arguments[next + 1]);
        } else if (arguments[next] == "--cache-dir") {
            cacheDirectory = arguments[next + 1];
        } else {
            break;
        }
        next += 2;
    }
    if (next >= arguments.size()) {
        throw CommandRefusal{usageText()};
    }
    const QString command = arguments[next];
    const QStringList rest = arguments.mid(next + 1);

    const QString absoluteFolder = QFileInfo(folder).absoluteFilePath();
    CloudKitManager manager([absoluteFolder] {
        return std::make_unique<EmbeddedCloudContainer>(CloudKitManager::containerIdentifier(),
                                                        absoluteFolder);
    });
    auto& container = static_cast<EmbeddedCloudContainer&>(manager.container());
    AdminCatalogCache cache(QFileInfo(cacheDirectory).absoluteFilePath());
    CancellationToken token;
    BackupService backup(manager);
    QObject::connect(&backup, &BackupService::currentStatusChanged,
                     [&backup] { reportProgress(backup.currentStatus()); });
    InterruptNotifier interrupts;
    QObject::connect(&interrupts, &InterruptNotifier::interrupted, [&token, &backup] {
        token.cancel();
        backup.cancel();
    });

    Session session{manager, container.container().embeddedDatabase(), cache, token, backup};
    if (CatalogCommands::isWrite(command, rest)) {
        requireAdministrator(session);
    }
    TaskWaiter::wait(manager.checkAvailability(1));
    // Sleeps until the database, a timer or an interrupt has something for the job.
    const QJsonObject result = TaskWaiter::wait(runCommand(session, command, rest));
    printJson(result);
    return session.cancelled ? exitCancelled : session.recordsFailed ? exitFailed : 0;
}

} // namespace

static void printToStandardError(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Standard output keeps the result alone, so that it always parses.
    StandardOutput::setSink(printToStandardError);
    AppLogger::setSink([](const AppLogger::Entry& entry) {
        printToStandardError(entry.line);
        AppLogger::sendToJournal(entry);
    });
    try {
        return run(app.arguments().mid(1));
    } catch (const CommandRefusal& refusal) {
        std::fprintf(stderr, "vistrel-admin: %s\n", refusal.message.toLocal8Bit().constData());
        printJson({{"error", refusal.message}});
        return refusal.status;
    } catch (const CancelledError& error) {
        printJson({{"error", error.localizedDescription()}, {"cancelled", true}});
        return exitCancelled;
    } catch (const std::exception& error) {
        printJson({{"error", errorText(error)}});
        return exitFailed;
    }
}
