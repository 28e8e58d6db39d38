#include "LibraryInspectorState.h"

#include "AppLogger.h"

LibraryInspectorState::LibraryInspectorState(QHash<QString, QString> selectedItemIdsBySection, Store store,
                                             QObject* parent)
    : QObject(parent), selectedItemIdsBySection_(std::move(selectedItemIdsBySection)), store_(std::move(store))
{
}

void LibraryInspectorState::setItem(std::optional<LibraryItem> item)
{
    const bool same = item.has_value() == item_.has_value() && (!item || (item->id() == item_->id() &&
                                                                         item->isLocal() == item_->isLocal()));
    item_ = std::move(item);
    if (!same) {
        emit itemChanged();
    }
}

std::optional<QString> LibraryInspectorState::selectedItemId(LibrarySection section) const
{
    const auto found = selectedItemIdsBySection_.constFind(toRaw(section));
    return found == selectedItemIdsBySection_.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

void LibraryInspectorState::select(const LibraryItem& item, LibrarySection section)
{
    AppLogger::info(QStringLiteral("[LibrarySelection] select section=") + toRaw(section) + QLatin1Char(' ') +
                    item.logSummary());
    setItem(item);
    QHash<QString, QString> remembered = selectedItemIdsBySection_;
    remembered.insert(toRaw(section), item.id());
    // What cannot be stored is not remembered; the item is shown all the same.
    if (!store_ || store_(remembered)) {
        selectedItemIdsBySection_ = std::move(remembered);
    }
}

void LibraryInspectorState::switchSection()
{
    AppLogger::info(QStringLiteral("[LibrarySelection] switchSection clearInspector previous=") +
                    (item_ ? item_->logSummary() : QStringLiteral("nil")));
    setItem(std::nullopt);
}
