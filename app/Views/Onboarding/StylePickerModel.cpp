#include "StylePickerModel.h"

#include <algorithm>

StylePickerModel::StylePickerModel(Selection selection, int minimumSelectionCount, QObject* parent)
    : QAbstractListModel(parent), selection_(std::move(selection)), minimum_(minimumSelectionCount),
      available_(sortedInterests())
{
}

QList<VistrelInterest> StylePickerModel::sortedInterests()
{
    QList<VistrelInterest> interests = allCases<VistrelInterest>();
    std::stable_sort(interests.begin(), interests.end(), [](VistrelInterest left, VistrelInterest right) {
        return QString::localeAwareCompare(title(left).toCaseFolded(), title(right).toCaseFolded()) < 0;
    });
    return interests;
}

int StylePickerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(available_.size());
}

QVariant StylePickerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= available_.size()) {
        return {};
    }
    const VistrelInterest interest = available_.at(index.row());
    switch (role) {
    case TitleRole:
        return title(interest);
    case SymbolRole:
        return symbol(interest);
    case SubtitleRole:
        return subtitle(interest);
    case RawValueRole:
        return toRaw(interest);
    case SelectedRole:
        return selection_.read().contains(interest);
    default:
        return {};
    }
}

QHash<int, QByteArray> StylePickerModel::roleNames() const
{
    return {{TitleRole, "title"},
            {SymbolRole, "symbol"},
            {SubtitleRole, "subtitle"},
            {RawValueRole, "rawValue"},
            {SelectedRole, "selected"}};
}

QString StylePickerModel::bulkSelectionTitle() const
{
    return allSelected() ? QStringLiteral("Clear") : QStringLiteral("Select all");
}

bool StylePickerModel::allSelected() const
{
    return selectedCount() == available_.size();
}

int StylePickerModel::selectedCount() const
{
    return int(selection_.read().size());
}

void StylePickerModel::setEnabled(bool enabled)
{
    if (enabled != enabled_) {
        enabled_ = enabled;
        emit enabledChanged();
    }
}

void StylePickerModel::toggle(int row)
{
    if (!enabled_ || row < 0 || row >= available_.size()) {
        return;
    }
    QSet<VistrelInterest> selected = selection_.read();
    const VistrelInterest interest = available_.at(row);
    if (selected.contains(interest)) {
        if (minimum_ >= selected.size()) {
            return;
        }
        selected.remove(interest);
    } else {
        selected.insert(interest);
    }
    selection_.write(selected);
    selectionChanged();
}

void StylePickerModel::toggleAll()
{
    if (!enabled_) {
        return;
    }
    selection_.write(allSelected() ? QSet<VistrelInterest>{}
                                   : QSet<VistrelInterest>(available_.begin(), available_.end()));
    selectionChanged();
}

void StylePickerModel::selectionChanged()
{
    if (!available_.isEmpty()) {
        emit dataChanged(index(0), index(int(available_.size()) - 1), {SelectedRole});
    }
    emit selectionUpdated();
}
