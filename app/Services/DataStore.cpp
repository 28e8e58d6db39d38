/*
 * Works out where the local store lives, opens it, and deals with a store that will not load. The
 * constructor settles the root and store paths first, since open(), moveAside() and the failure
 * report all depend on them. A load failure is logged before anything else happens; a corrupt file
 * is then renamed and a new store opened at the same path, while other failures end in a
 * DataStoreError. The report is put together by static functions that need no open store.
 */
#include "DataStore.h"

#include "AppLogger.h"
#include "DataStoreError.h"
#include "URL.h"
#include "VistrelStoreModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Stands for a store without a file: open() turns it into SQLite's ":memory:", while logs and
// reports show this path.
const QString transientPath = QStringLiteral("/dev/null");
// The empty suffix is the database file itself, so a loop over the list covers the whole SQLite
// file set, main file first.
const QStringList companions{QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};

QString describeDate(const QDateTime& date)
{
    // The "+0000" is literal text and holds true because the date is converted to UTC first.
    return date.isValid() ? date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"))
                          : QStringLiteral("unknown");
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// QVariantMap iterates in key order, so the text is stable: b=2 and a=1 give "[a: 1, b: 2]", and
// an empty map gives "[]".
QString describeUserInfo(const QVariantMap& info)
{
    QStringList entries;
    for (auto it = info.begin(); it != info.end(); ++it) {
        entries.append(it.key() + QStringLiteral(": ") + it.value().toString());
    }
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

DataStore::DataStore(const StorageOption& storage, const QString& name, const Bundle& bundle)
{
    switch (storage.kind) {
    case StorageOption::Kind::custom:
        rootUrl_ = storage.folder;
        // Folder "/data" and name "Main" give "/data/Main.sqlite".
        storeUrl_ = QDir(rootUrl_).filePath(name + QStringLiteral(".sqlite"));
        break;
    case StorageOption::Kind::user:
        try {
            rootUrl_ = URL::applicationSupportDirectory(bundle);
        } catch (const Error& error) {
            // Rewrapped so that callers meet the same error type as for a store that cannot be
            // opened.
            throw DataStoreError(DataStoreError::Case::supportFolderUnavailable,
                                 QStringLiteral("Unable to initialize DataStore: ") +
                                     error.localizedDescription());
        }
        storeUrl_ = QDir(rootUrl_).filePath(name + QStringLiteral(".sqlite"));
        break;
    case StorageOption::Kind::transient:
        // A transient store has no data folder, so rootUrl() must not be used to build file paths
        // in this case.
        rootUrl_ = transientPath;
        storeUrl_ = transientPath;
        break;
    }
    open();
    AppLogger::info(QStringLiteral("Initialized data store at ") + storeUrl_);
    if (const std::optional<QString> reason = context_->readOnlyReason()) {
        AppLogger::warning(QStringLiteral("The data store is open read-only: ") + *reason);
    }
}

// Leaves context_ set or throws; the constructor uses the context right afterwards without a
// check.
void DataStore::open()
{
    const QString path = storeUrl_ == transientPath ? QStringLiteral(":memory:") : storeUrl_;
    try {
        context_ = std::make_unique<ManagedObjectContext>(vistrelStoreModel(), path);
    } catch (const StoreError& error) {
        // Logged before the files are renamed, so the report describes them as they were when
        // loading failed.
        logPersistentStoreLoadFailure(error, storeUrl_);
        // Moving aside is kept for a corrupt store on disk. Other errors leave the files in place,
        // and an in-memory store has none to move.
        if (error.storeCode() != StoreError::Code::corrupt || path == QLatin1String(":memory:")) {
            throw DataStoreError(DataStoreError::Case::storeUnavailable,
                                 QStringLiteral("Error loading catalog container: %1, %2")
                                     .arg(error.platformDescription(), describeUserInfo(error.userInfo())));
        }
        damagedStoreCopy_ = moveAside();
        AppLogger::warning(QStringLiteral("Moved the damaged store aside to ") + *damagedStoreCopy_);
        context_ = std::make_unique<ManagedObjectContext>(vistrelStoreModel(), path);
    }
}

// Renames the database together with its companions: the -wal file may hold committed data not yet
// in the main file, and must not stay beside the new store. "Main.sqlite-wal" becomes
// "Main.sqlite.damaged-<time>-wal", so the copy is still a matching set.
QString DataStore::moveAside()
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString copy = storeUrl_ + QStringLiteral(".damaged-") + stamp;
    for (const QString& suffix : companions) {
        const QString from = storeUrl_ + suffix;
        // Companions that do not exist are skipped. QFile::rename() does not overwrite, so a name
        // already taken fails here instead of replacing an earlier copy. Files renamed before a
        // failure stay renamed.
        if (QFileInfo::exists(from) && !QFile::rename(from, copy + suffix)) {
            throw DataStoreError(
                DataStoreError::Case::storeUnavailable,
                QStringLiteral("Error loading catalog container: the damaged store could not be "
                               "moved aside from ") +
                    from);
        }
    }
    return copy;
}

QStringList DataStore::describeFile(const QString& path)
{
    QStringList lines{QStringLiteral("- ") + path};
    const QFileInfo info(path);
    // A missing file is reported, not treated as an error; -wal and -shm are often absent.
    if (!info.exists()) {
        lines.append(QStringLiteral("  exists: false"));
        return lines;
    }
    lines.append(QStringLiteral("  exists: true"));
    lines.append(QStringLiteral("  size: %1 bytes").arg(info.size()));
    // Some file systems keep no creation time; the date is then invalid and printed as "unknown".
    lines.append(QStringLiteral("  created: ") + describeDate(info.birthTime()));
    lines.append(QStringLiteral("  modified: ") + describeDate(info.lastModified()));
    lines.append(QStringLiteral("  readable: ") + boolText(info.isReadable()));
    lines.append(QStringLiteral("  writable: ") + boolText(info.isWritable()));
    return lines;
}

// Calls itself for the underlying and detailed errors, each level four spaces deeper: "" for the
// top error, then 4, then 8.
QStringList DataStore::describeError(const StoreError& error, const QString& indent)
{
    QStringList lines{QStringLiteral("- domain: ") + StoreError::domain(),
                      QStringLiteral("  code: %1").arg(error.code()),
                      QStringLiteral("  description: ") + error.localizedDescription()};
    if (error.failureReason()) {
        lines.append(QStringLiteral("  failureReason: ") + *error.failureReason());
    }
    if (error.recoverySuggestion()) {
        lines.append(QStringLiteral("  recoverySuggestion: ") + *error.recoverySuggestion());
    }
    if (!error.userInfo().isEmpty()) {
        lines.append(QStringLiteral("  userInfo: ") + describeUserInfo(error.userInfo()));
    }
    // Done before nested errors are appended, as those lines arrive with their own indentation and
    // would otherwise get it twice.
    for (QString& line : lines) {
        line.prepend(indent);
    }
    const QString nested = indent + QStringLiteral("    ");
    if (const StoreError* underlying = error.underlyingError()) {
        lines.append(indent + QStringLiteral("  underlyingError:"));
        lines.append(describeError(*underlying, nested));
    }
    if (!error.detailedErrors().isEmpty()) {
        lines.append(indent + QStringLiteral("  detailedErrors:"));
        for (const StoreError& detailed : error.detailedErrors()) {
            lines.append(describeError(detailed, nested));
        }
    }
    return lines;
}

QString DataStore::loadFailureReport(const StoreError& error, const QString& storeUrl)
{
    // The settings in this block are fixed texts, not read from the store, so they have to be
    // edited by hand if the way the store is opened changes.
    QStringList lines{QStringLiteral("Failed to load Core Data persistent store."),
                      QStringLiteral("Store path: ") + storeUrl,
                      QStringLiteral("Store type: SQLite"),
                      QStringLiteral("Configuration: default"),
                      QStringLiteral("Read-only: false"),
                      QStringLiteral("Migrate automatically: true"),
                      QStringLiteral("Infer mapping model automatically: true"),
                      QStringLiteral("CloudKit mirroring enabled: false"),
                      QStringLiteral("SQLite files:")};
    // A transient store lists "/dev/null", "/dev/null-wal" and "/dev/null-shm" here.
    for (const QString& suffix : companions) {
        lines.append(describeFile(storeUrl + suffix));
    }
    lines.append(QStringLiteral("Error:"));
    lines.append(describeError(error, QString()));
    return lines.join(QLatin1Char('\n'));
}

void DataStore::logPersistentStoreLoadFailure(const StoreError& error, const QString& storeUrl)
{
    AppLogger::error(loadFailureReport(error, storeUrl));
}
