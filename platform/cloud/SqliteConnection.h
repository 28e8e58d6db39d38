#pragma once

#include "CloudError.h"

#include <QString>

struct sqlite3;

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

    // The CloudError for SQLite result code `result`: busy and locked become zoneBusy with a retry-after,
    // a full disk quotaExceeded, anything else internalError.
    static CloudError error(sqlite3* database, int result, const QString& context);

private:
    void switchToWriteAheadLog();

    sqlite3* database_ = nullptr;
};
