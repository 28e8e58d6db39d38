#pragma once

#include "BrowseRecordList.h"
#include "CloudValue.h"
#include "PaginatedDataSource.h"

#include <functional>
#include <memory>

class CloudAsyncDatabase;

// The vistrels a user marked as favourites, in the list's order, 60 a page by position in the list; one
// fetch by record ID per page. The first initial load claims the source and later ones return at once,
// until reload() releases it; each reload() starts a new generation whose older requests write nothing.
// Failures are printed, never thrown. Main thread.
class UserFavoritesDataSource : public PaginatedDataSource {
    Q_OBJECT

public:
    static constexpr int pageSize = 60;
    // The favourites of a user's profile record; throws as the profile fetch does.
    using FavoritesFetch = std::function<QCoro::Task<QList<CloudReference>>(QString userId)>;

    UserFavoritesDataSource(CloudAsyncDatabase& database, FavoritesFetch fetchFavorites, QString userId,
                            QObject* parent = nullptr);

    QAbstractItemModel* items() const override { return items_.get(); }
    const QList<VistrelRecord>& records() const { return items_->records(); }
    bool isLoading() const override { return isLoading_; }
    bool hasMoreData() const override { return hasMoreData_; }

    // The favourites read from the user's profile record.
    QCoro::Task<void> loadInitial() override { return loadInitial(std::nullopt); }
    // The given favourites; without them, those of the user's profile record.
    QCoro::Task<void> loadInitial(std::optional<QList<CloudReference>> favoriteReferences);
    QCoro::Task<void> loadMore() override;
    QCoro::Task<void> reload() override;

private:
    void setLoading(bool loading);
    void setHasMoreData(bool hasMoreData);

    CloudAsyncDatabase& database_;
    FavoritesFetch fetchFavorites_;
    QString userId_;
    std::unique_ptr<BrowseRecordList> items_;
    bool isLoading_ = false;
    bool hasMoreData_ = true;
    bool claimed_ = false;
    QList<CloudRecordID> favoriteIds_;
    qsizetype currentIndex_ = 0;
    int generation_ = 0;
};
