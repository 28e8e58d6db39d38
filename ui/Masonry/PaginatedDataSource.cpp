/*
 * Ties one callback to the model signals that a watching grid must react to, and cuts a receiver
 * loose from both the source and its items.
 */
#include "PaginatedDataSource.h"

void PaginatedDataSource::watchItems(QObject* receiver, const std::function<void()>& changed) const
{
    const QAbstractItemModel* model = items();
    if (!model) {
        return;
    }
    connect(model, &QAbstractItemModel::modelReset, receiver, changed);
    connect(model, &QAbstractItemModel::layoutChanged, receiver, changed);
    connect(model, &QAbstractItemModel::rowsInserted, receiver, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, receiver, changed);
    connect(model, &QAbstractItemModel::dataChanged, receiver, changed);
}

void PaginatedDataSource::detach(QObject* receiver) const
{
    // A null signal and slot match everything, so links the receiver made itself are dropped too.
    disconnect(this, nullptr, receiver, nullptr);
    if (items()) {
        disconnect(items(), nullptr, receiver, nullptr);
    }
}
