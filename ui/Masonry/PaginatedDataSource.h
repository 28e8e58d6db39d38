#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

// A paged list that the paginated grid shows: `items` is a model with an "id" role, in display order.
// A load that arrives while another one runs is ignored by the source; the operations report problems
// through the source's own properties, and the grid catches and logs a task that throws anyway.
class PaginatedDataSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PaginatedDataSource is implemented in C++")
    Q_PROPERTY(QAbstractItemModel* items READ items CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasMoreData READ hasMoreData NOTIFY hasMoreDataChanged)

public:
    using QObject::QObject;

    virtual QAbstractItemModel* items() const = 0;
    virtual bool isLoading() const = 0;
    virtual bool hasMoreData() const = 0;

    virtual QCoro::Task<void> loadInitial() = 0;
    virtual QCoro::Task<void> loadMore() = 0;
    virtual QCoro::Task<void> reload() = 0;

    // For the grids that watch a source: `changed` runs on every change of its items' rows or data, and
    // detach() drops every connection from the source and its items to the receiver.
    void watchItems(QObject* receiver, const std::function<void()>& changed) const;
    void detach(QObject* receiver) const;

signals:
    void isLoadingChanged();
    void hasMoreDataChanged();
};
