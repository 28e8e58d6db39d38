#pragma once

#include "BrowseRecordList.h"
#include "CloudQuery.h"
#include "PaginatedDataSource.h"

#include <memory>

class CloudAsyncDatabase;

// The vistrels a user published, newest first, 60 a page by query cursor; it also counts them and keeps
// all their record IDs for the statistics. Failures are printed, never thrown. Each reload() starts a new
// generation: a request of an older one writes nothing. Main thread.
class UserProfileDataSource : public PaginatedDataSource {
    Q_OBJECT
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)

public:
    static constexpr int pageSize = 60;

    UserProfileDataSource(CloudAsyncDatabase& database, QString userId, QObject* parent = nullptr);

    QAbstractItemModel* items() const override { return items_.get(); }
    const QList<VistrelRecord>& records() const { return items_->records(); }
    bool isLoading() const override { return isLoading_; }
    bool hasMoreData() const override { return hasMoreData_; }
    int totalCount() const { return int(allVistrelIDs_.size()); }
    const QList<CloudRecordID>& allVistrelIDs() const { return allVistrelIDs_; }
    bool isCountLoaded() const { return countLoaded_; }

    // Counts when not counted yet, then the first page; nothing when items are shown.
    QCoro::Task<void> loadInitial() override;
    QCoro::Task<void> loadMore() override;
    // Back to the first page; the count stays.
    QCoro::Task<void> reload() override;
    // Every published vistrel's record ID, in pages of the largest size, without fields; once: a call made
    // while the count runs waits for it.
    QCoro::Task<void> loadTotalCount();

    CloudQuery authorQuery(bool newestFirst) const;

signals:
    void totalCountChanged();
    // The count ended, counted or failed.
    void countEnded();

private:
    void setLoading(bool loading);
    void setHasMoreData(bool hasMoreData);

    CloudAsyncDatabase& database_;
    QString userId_;
    std::unique_ptr<BrowseRecordList> items_;
    bool isLoading_ = false;
    bool hasMoreData_ = true;
    QList<CloudRecordID> allVistrelIDs_;
    bool countLoaded_ = false;
    bool counting_ = false;
    std::optional<CloudQueryCursor> cursor_;
    int generation_ = 0;
};
