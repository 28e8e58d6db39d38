/*
 * Serves a flat list of maps to a view and turns each new list into the row signals that lead from
 * the old one to it. The position of a name in roleNames_ fixes its role number, which roleNames()
 * and data() both derive from Qt::UserRole. setRows matches old and new rows by id, so ids must be
 * unique within a list.
 */
#include "FeedbackRowsModel.h"

#include <QSet>

namespace {

QString idOf(const QVariantMap& row)
{
    return row.value(QStringLiteral("id")).toString();
}

} // namespace

FeedbackRowsModel::FeedbackRowsModel(QList<QByteArray> roleNames, QObject* parent)
    : QAbstractListModel(parent), roleNames_(std::move(roleNames))
{
}

int FeedbackRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant FeedbackRowsModel::data(const QModelIndex& index, int role) const
{
    // With role names "id" and "title", Qt::UserRole + 1 gives column 1 and so the value under
    // "title".
    const int column = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= rows_.size() || column < 0 || column >= roleNames_.size()) {
        return {};
    }
    return rows_.at(index.row()).value(QString::fromLatin1(roleNames_.at(column)));
}

QHash<int, QByteArray> FeedbackRowsModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int column = 0; column < roleNames_.size(); ++column) {
        names.insert(Qt::UserRole + column, roleNames_.at(column));
    }
    return names;
}

QStringList FeedbackRowsModel::ids() const
{
    QStringList ids;
    for (const QVariantMap& row : rows_) {
        ids.append(idOf(row));
    }
    return ids;
}

int FeedbackRowsModel::indexOf(const QString& id) const
{
    for (int row = 0; row < rows_.size(); ++row) {
        if (idOf(rows_.at(row)) == id) {
            return row;
        }
    }
    return -1;
}

QVariantMap FeedbackRowsModel::get(int row) const
{
    return row >= 0 && row < rows_.size() ? rows_.at(row) : QVariantMap();
}

void FeedbackRowsModel::setRows(const QList<QVariantMap>& rows)
{
    const qsizetype before = rows_.size();
    QSet<QString> wanted;
    for (const QVariantMap& row : rows) {
        wanted.insert(idOf(row));
    }
    // Going from the back keeps the indexes still to be visited valid after a removal.
    for (int row = int(rows_.size()) - 1; row >= 0; --row) {
        if (!wanted.contains(idOf(rows_.at(row)))) {
            beginRemoveRows({}, row, row);
            rows_.removeAt(row);
            endRemoveRows();
        }
    }
    // Rows before target are already final, so a surviving row is found at target or later and
    // moves only towards the front. From A, B, C to C, A, D: B is already gone, C moves from 1 to
    // 0, A stays at 1, and D is inserted at 2.
    for (int target = 0; target < rows.size(); ++target) {
        const QVariantMap& row = rows.at(target);
        const int current = indexOf(idOf(row));
        if (current < 0) {
            beginInsertRows({}, target, target);
            rows_.insert(target, row);
            endInsertRows();
            continue;
        }
        if (current != target) {
            beginMoveRows({}, current, current, {}, target);
            rows_.move(current, target);
            endMoveRows();
        }
        // Comparing first spares the view a signal for rows whose values are the same.
        if (rows_.at(target) != row) {
            rows_[target] = row;
            emit dataChanged(index(target), index(target));
        }
    }
    if (rows_.size() != before) {
        emit countChanged();
    }
}
