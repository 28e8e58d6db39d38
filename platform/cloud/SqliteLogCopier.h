#pragma once

#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class SqliteConnection;

// Copies a database's write-ahead log back into the file on a thread and connection of its own, every
// interval, for as long as it lives. A bulk run's commits then neither wait for the copies nor log ever
// longer: once all is copied back, the next commit starts the log over, in pages already in memory.
class SqliteLogCopier {
public:
    SqliteLogCopier(const QString& path, int intervalMilliseconds);
    // Stops after the copy under way, if any.
    ~SqliteLogCopier();
    SqliteLogCopier(const SqliteLogCopier&) = delete;
    SqliteLogCopier& operator=(const SqliteLogCopier&) = delete;

private:
    void run();

    std::unique_ptr<SqliteConnection> connection_;
    const int intervalMilliseconds_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};
