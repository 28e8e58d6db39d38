#include "LibrarySelectionState.h"

void LibrarySelectionState::setSelectedIds(QSet<QString> ids)
{
    selectedIds_ = std::move(ids);
    emit selectedIdsChanged();
}

void LibrarySelectionState::select(const QString& id)
{
    anchorId_ = id;
    setSelectedIds({id});
}

void LibrarySelectionState::toggle(const QString& id)
{
    anchorId_.reset();
    QSet<QString> ids = selectedIds_;
    if (!ids.remove(id)) {
        ids.insert(id);
    }
    setSelectedIds(std::move(ids));
}

void LibrarySelectionState::extendSelection(const QString& id, const QList<LibraryItem>& items)
{
    const auto indexOf = [&items](const QString& wanted) {
        for (qsizetype index = 0; index < items.size(); ++index) {
            if (items[index].id() == wanted) {
                return index;
            }
        }
        return qsizetype(-1);
    };
    const qsizetype anchor = anchorId_ && !items.isEmpty() ? indexOf(*anchorId_) : -1;
    const qsizetype target = anchor >= 0 ? indexOf(id) : -1;
    if (anchor < 0 || target < 0) {
        setSelectedIds({id});
        return;
    }
    QSet<QString> ids;
    for (qsizetype index = std::min(anchor, target); index <= std::max(anchor, target); ++index) {
        ids.insert(items[index].id());
    }
    setSelectedIds(std::move(ids));
}

void LibrarySelectionState::clear()
{
    anchorId_.reset();
    setSelectedIds({});
}
