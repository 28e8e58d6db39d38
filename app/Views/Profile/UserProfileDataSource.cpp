/*
 * Loads a user's published records through two separate queries with the same author filter.
 * loadTotalCount() walks the whole result for IDs alone, while loadMore() fetches records a page
 * at a time and carries cursor_ from one page to the next. loadInitial() runs the count before the
 * first page. reload() resets the pages but not the count, and the generation check keeps an older
 * page request from writing into the new list.
 */
#include "UserProfileDataSource.h"

#include "CloudAsyncDatabase.h"
#include "ErrorDescriptions.h"
#include "StandardOutput.h"
#include "VistrelRecord.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

UserProfileDataSource::UserProfileDataSource(CloudAsyncDatabase& database, QString userId, QObject* parent)
    : PaginatedDataSource(parent), database_(database), userId_(std::move(userId)),
      items_(std::make_unique<BrowseRecordList>())
{
}

// The filter compares the author field with a reference built from userId_, not with the bare
// string. The count passes false and so asks for no sorting.
CloudQuery UserProfileDataSource::authorQuery(bool newestFirst) const
{
    CloudQuery query{VistrelRecord::recordType(),
                     CloudPredicate::equal(QStringLiteral("author"), CloudReference{CloudRecordID{userId_}}),
                     {}};
    if (newestFirst) {
        query.sortDescriptors.append(CloudSortDescriptor{QStringLiteral("creationDate"), false});
    }
    return query;
}

void UserProfileDataSource::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged();
    }
}

void UserProfileDataSource::setHasMoreData(bool hasMoreData)
{
    if (hasMoreData_ != hasMoreData) {
        hasMoreData_ = hasMoreData;
        emit hasMoreDataChanged();
    }
}

QCoro::Task<void> UserProfileDataSource::loadInitial()
{
    if (!items_->records().isEmpty()) {
        co_return;
    }
    if (!countLoaded_) {
        const QPointer<UserProfileDataSource> self(this);
        co_await loadTotalCount();
        // The page may have closed while the count was read.
        if (!self) {
            co_return;
        }
    }
    co_await loadMore();
}

QCoro::Task<void> UserProfileDataSource::loadTotalCount()
{
    if (countLoaded_) {
        co_return;
    }
    // A second caller waits for the running count instead of starting another. countEnded also
    // follows a failure, so countLoaded_ may still be false after the wait.
    if (counting_) {
        co_await qCoro(this, &UserProfileDataSource::countEnded);
        co_return;
    }
    counting_ = true;
    const QPointer<UserProfileDataSource> self(this);
    try {
        QList<CloudRecordID> ids;
        CloudQueryPage page =
            co_await database_.query(authorQuery(false), QStringList{}, CloudDatabase::maximumResults);
        while (true) {
            for (const CloudRecordResult& match : page.matchResults) {
                ids.append(match.recordID);
            }
            if (!page.cursor) {
                break;
            }
            page = co_await database_.query(*page.cursor, QStringList{}, CloudDatabase::maximumResults);
        }
        if (!self) {
            co_return;
        }
        // Published in one step after the last page, so totalCount() doesn't show a partial sum.
        allVistrelIDs_ = ids;
        countLoaded_ = true;
        emit totalCountChanged();
    } catch (const std::exception& error) {
        StandardOutput::print(QStringLiteral("Failed to fetch total count: ") + description(error));
        if (!self) {
            co_return;
        }
    }
    // Reached after success and failure alike, to let waiting calls go. After a failure
    // countLoaded_ is still false, so the next call counts anew.
    counting_ = false;
    emit countEnded();
}

QCoro::Task<void> UserProfileDataSource::loadMore()
{
    if (isLoading_ || !hasMoreData_) {
        co_return;
    }
    setLoading(true);
    const int generation = generation_;
    const std::optional<CloudQueryCursor> cursor = cursor_;
    const QPointer<UserProfileDataSource> self(this);
    try {
        // One co_await per statement: GCC miscompiles them inside a conditional expression.
        CloudQueryPage page;
        // No cursor means the first page, which needs the query itself; later pages continue from
        // the cursor.
        if (cursor) {
            page = co_await database_.query(*cursor, std::nullopt, pageSize);
        } else {
            page = co_await database_.query(authorQuery(true), std::nullopt, pageSize);
        }
        if (!self || generation != generation_) {
            co_return;
        }
        QList<VistrelRecord> records;
        for (const CloudRecordResult& match : page.matchResults) {
            if (const auto* record = std::get_if<CloudRecord>(&match.result)) {
                records.append(VistrelRecord(*record));
            }
        }
        // The cursor is stored before the rows are added, and isLoading_ is cleared last: a
        // loadMore() call set off by the new rows returns at once instead of requesting a page
        // twice.
        cursor_ = page.cursor;
        setHasMoreData(page.cursor.has_value());
        items_->append(records);
        setLoading(false);
    } catch (const std::exception& error) {
        if (!self || generation != generation_) {
            co_return;
        }
        StandardOutput::print(QStringLiteral("Failed to load vistrels: ") + description(error));
        setHasMoreData(false);
        setLoading(false);
    }
}

QCoro::Task<void> UserProfileDataSource::reload()
{
    ++generation_;
    items_->clear();
    cursor_.reset();
    // loadMore() returns at once while isLoading_ is set or hasMoreData_ is false, so both are
    // reset before the call, even with an older request still waiting.
    setHasMoreData(true);
    setLoading(false);
    co_await loadMore();
}
