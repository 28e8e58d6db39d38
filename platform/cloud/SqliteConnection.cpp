#include "SqliteConnection.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <sqlite3.h>

namespace {

// Long enough for another process to finish a large batch.
constexpr int busyTimeoutMilliseconds = 30000;

// What a bulk run's long log is cut back to when the log starts over.
constexpr int logSizeLimitBytes = 64 * 1024 * 1024;

} // namespace

SqliteConnection::SqliteConnection(const QString& path)
{
    const int result =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &database_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const CloudError failure =
            error(database_, result, QStringLiteral("Cannot open the database %1").arg(path));
        sqlite3_close(database_);
        throw failure;
    }
    sqlite3_busy_timeout(database_, busyTimeoutMilliseconds);
    sqlite3_extended_result_codes(database_, 1);
    try {
        switchToWriteAheadLog();
        execute(QStringLiteral("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF"));
        execute(QStringLiteral("PRAGMA journal_size_limit=%1").arg(logSizeLimitBytes));
    } catch (...) {
        sqlite3_close(database_);
        throw;
    }
}

void SqliteConnection::switchToWriteAheadLog()
{
    // While another process creates the file or switches it too, SQLite answers "database is locked"
    // at once instead of calling the busy handler, so the switch is retried within the same timeout.
    QDeadlineTimer deadline(busyTimeoutMilliseconds);
    for (;;) {
        try {
            execute(QStringLiteral("PRAGMA journal_mode=WAL"));
            return;
        } catch (const CloudError& failure) {
            if (failure.errorCode() != CloudError::Code::zoneBusy || deadline.hasExpired()) {
                throw;
            }
        }
        QThread::msleep(QRandomGenerator::global()->bounded(5, 25));
    }
}

SqliteConnection::~SqliteConnection()
{
    for (const QList<sqlite3_stmt*>& statements : std::as_const(freeStatements_)) {
        for (sqlite3_stmt* statement : statements) {
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(database_);
}

sqlite3_stmt* SqliteConnection::prepare(const QString& sql)
{
    const auto cached = freeStatements_.find(sql);
    if (cached != freeStatements_.end() && !cached->isEmpty()) {
        return cached->takeLast();
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const int result = sqlite3_prepare_v2(database_, text.constData(), int(text.size()), &statement, nullptr);
    if (result != SQLITE_OK) {
        throw error(database_, result, QStringLiteral("Cannot prepare a statement"));
    }
    return statement;
}

void SqliteConnection::recycle(const QString& sql, sqlite3_stmt* statement)
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const auto cached = freeStatements_.find(sql);
    if (cached != freeStatements_.end()) {
        cached->append(statement);
    } else if (freeStatements_.size() < maximumCachedTexts) {
        freeStatements_.insert(sql, {statement});
    } else {
        sqlite3_finalize(statement);
    }
}

void SqliteConnection::execute(const QString& sql)
{
    char* message = nullptr;
    const int result = sqlite3_exec(database_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (result != SQLITE_OK) {
        throw error(database_, result, sql.section(QLatin1Char(' '), 0, 1));
    }
}

void SqliteConnection::setAutomaticCheckpoint(int pages)
{
    sqlite3_wal_autocheckpoint(database_, pages);
}

void SqliteConnection::checkpoint()
{
    sqlite3_wal_checkpoint_v2(database_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

CloudError SqliteConnection::error(sqlite3* database, int result, const QString& context)
{
    const QString detail =
        database ? QString::fromUtf8(sqlite3_errmsg(database)) : QString::fromUtf8(sqlite3_errstr(result));
    const QString message = QStringLiteral("%1: %2").arg(context, detail);
    switch (result & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return CloudError(CloudError::Code::zoneBusy, message, 1.0);
    case SQLITE_FULL:
        return CloudError(CloudError::Code::quotaExceeded, message);
    default:
        return CloudError(CloudError::Code::internalError, message);
    }
}
