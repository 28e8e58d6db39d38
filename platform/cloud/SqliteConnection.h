#pragma once

#include "CloudError.h"

#include <QHash>
#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection in WAL mode with a busy timeout, shared safely by several processes.
// Not thread-safe: its owner serialises calls.
class SqliteConnection {
public:
    // Opens (creating when needed) the database file at `path`.
    explicit SqliteConnection(const QString& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return database_; }

    // Runs statements that take no parameters (schema, pragmas, transaction control).
    void execute(const QString& sql);

    // The log length, in pages, past which a commit copies the write-ahead log back into the file.
    void setAutomaticCheckpoint(int pages);
    // Copies back what the log holds without waiting for other connections; what readers still use
    // stays in the log, safe, for a later checkpoint.
    void checkpoint();

    // A prepared statement of `sql`, reused from earlier ones when one is free; hand it back with
    // recycle(), which keeps it for the next use (a reset statement holds no lock) or finalizes it.
    sqlite3_stmt* prepare(const QString& sql);
    void recycle(const QString& sql, sqlite3_stmt* statement);

    // The CloudError for SQLite result code `result`: busy and locked become zoneBusy with a retry-after,
    // a full disk quotaExceeded, anything else internalError.
    static CloudError error(sqlite3* database, int result, const QString& context);

private:
    void switchToWriteAheadLog();

    sqlite3* database_ = nullptr;
    // Record batches of many sizes give many texts; beyond this many, statements are not kept.
    static constexpr qsizetype maximumCachedTexts = 64;
    QHash<QString, QList<sqlite3_stmt*>> freeStatements_;
};
