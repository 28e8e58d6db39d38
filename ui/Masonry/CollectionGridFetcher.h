#pragma once

#include "PaginatedDataSource.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The collection grid's fetch state: it asks the source for more when the last chunk's bottom comes within
// 0.8 loading-row heights of the viewport's bottom, one fetch at a time, and only once the distance has moved
// more than 50 points from where the previous fetch started. The trigger distance starts over with each new
// list (emptied, or another first item), so a fresh short list is never left unable to ask for its next page.
class CollectionGridFetcher : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PaginatedDataSource* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY canLoadMoreChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(double loadMoreViewHeight READ loadMoreViewHeight WRITE setLoadMoreViewHeight NOTIFY
                   loadMoreViewHeightChanged)
    Q_PROPERTY(double lastLoadOffset READ lastLoadOffset NOTIFY lastLoadOffsetChanged)

public:
    explicit CollectionGridFetcher(QObject* parent = nullptr);

    PaginatedDataSource* source() const { return source_; }
    void setSource(PaginatedDataSource* source);
    bool canLoadMore() const;
    bool loading() const { return loading_; }
    double loadMoreViewHeight() const { return loadMoreViewHeight_; }
    void setLoadMoreViewHeight(double height);
    double lastLoadOffset() const { return lastLoadOffset_; }

    // On the grid's first appearance: fetches when there is nothing yet, leaving the trigger distance alone.
    Q_INVOKABLE void loadIfEmpty();
    // `distance`: the last chunk's bottom minus the viewport's bottom, in points; below 0 the viewport
    // reaches into the space reserved under the items.
    Q_INVOKABLE void evaluate(double distance);

signals:
    void sourceChanged();
    void canLoadMoreChanged();
    void loadingChanged();
    void loadMoreViewHeightChanged();
    void lastLoadOffsetChanged();
    // A fetch ended; `failed` when its task threw.
    void fetchFinished(bool failed);

private:
    void start();
    QCoro::Task<void> fetch();
    void itemsChanged();
    void setLastLoadOffset(double offset);

    QPointer<PaginatedDataSource> source_;
    bool loading_ = false;
    double loadMoreViewHeight_ = 60;
    double lastLoadOffset_ = 0;
    QVariant firstItemId_;
};
