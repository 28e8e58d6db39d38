#include "SqliteLogCopier.h"

#include "SqliteConnection.h"

#include <chrono>

SqliteLogCopier::SqliteLogCopier(const QString& path, int intervalMilliseconds)
    : connection_(std::make_unique<SqliteConnection>(path)), intervalMilliseconds_(intervalMilliseconds)
{
    // Only the copies this thread makes: its own commits would never come, and nothing else copies twice.
    connection_->setAutomaticCheckpoint(0);
    thread_ = std::thread([this] { run(); });
}

SqliteLogCopier::~SqliteLogCopier()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SqliteLogCopier::run()
{
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(intervalMilliseconds_), [this] { return stopping_; })) {
        lock.unlock();
        // Passive: the writer goes on meanwhile, and what a reader still uses stays for the next copy.
        connection_->checkpoint();
        lock.lock();
    }
}
