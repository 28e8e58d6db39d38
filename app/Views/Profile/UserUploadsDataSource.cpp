/*
 * Runs the single request behind the uploads list and publishes its records and loading flag.
 * loadInitial() notes the generation before it suspends. reload() advances that number first, then
 * clears the records and the flag, since either would make loadInitial() return at once.
 */
#include "UserUploadsDataSource.h"

#include "ErrorDescriptions.h"
#include "StandardOutput.h"

#include <QPointer>

UserUploadsDataSource::UserUploadsDataSource(Fetch fetch, QObject* parent)
    : PaginatedDataSource(parent), fetch_(std::move(fetch)), items_(std::make_unique<SubmissionRecordList>())
{
}

void UserUploadsDataSource::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged();
    }
}

QCoro::Task<void> UserUploadsDataSource::loadInitial()
{
    if (!items_->records().isEmpty() || isLoading_) {
        co_return;
    }
    setLoading(true);
    const int generation = generation_;
    const QPointer<UserUploadsDataSource> self(this);
    try {
        const QList<SubmissionRecord> records = co_await fetch_();
        // self is tested first because generation_ can't be read once the object is gone. A stale
        // request leaves isLoading_ alone: the flag now belongs to the newer one.
        if (!self || generation != generation_) {
            co_return;
        }
        items_->setRecords(records);
        setLoading(false);
    } catch (const std::exception& error) {
        if (!self || generation != generation_) {
            co_return;
        }
        StandardOutput::print(QStringLiteral("Failed to load uploads: ") + description(error));
        setLoading(false);
    }
}

QCoro::Task<void> UserUploadsDataSource::reload()
{
    ++generation_;
    items_->setRecords({});
    setLoading(false);
    co_await loadInitial();
}
