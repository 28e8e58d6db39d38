#pragma once

#include "PaginatedDataSource.h"
#include "SubmissionRecordList.h"

#include <functional>
#include <memory>

// The signed-in user's own submissions in one request, with no further pages. Failures are printed,
// never thrown; each reload() starts a new generation whose older request writes nothing. Main thread.
class UserUploadsDataSource : public PaginatedDataSource {
    Q_OBJECT

public:
    // The signed-in user's submissions, newest first; throws as the submission service does.
    using Fetch = std::function<QCoro::Task<QList<SubmissionRecord>>()>;

    explicit UserUploadsDataSource(Fetch fetch, QObject* parent = nullptr);

    QAbstractItemModel* items() const override { return items_.get(); }
    const QList<SubmissionRecord>& records() const { return items_->records(); }
    bool isLoading() const override { return isLoading_; }
    bool hasMoreData() const override { return false; }

    QCoro::Task<void> loadInitial() override;
    QCoro::Task<void> loadMore() override { co_return; }
    QCoro::Task<void> reload() override;

private:
    void setLoading(bool loading);

    Fetch fetch_;
    std::unique_ptr<SubmissionRecordList> items_;
    bool isLoading_ = false;
    int generation_ = 0;
};
