#include "SqliteConnection.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <sqlite3.h>

namespace {

// Long enough for another process to finish a large batch.
constexpr int busyTimeoutMilliseconds = 30000;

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
    sqlite3_close(database_);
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
