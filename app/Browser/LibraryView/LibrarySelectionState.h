#pragma once

#include "LibraryItem.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QSet>
#include <optional>

// The ids marked in the Library grid and the fixed end of a range selection. Main thread.
class LibrarySelectionState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Library page")
    Q_PROPERTY(QStringList selectedIdList READ selectedIdList NOTIFY selectedIdsChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedIdsChanged)

public:
    using QObject::QObject;

    const QSet<QString>& selectedIds() const { return selectedIds_; }
    QStringList selectedIdList() const { return selectedIds_.values(); }
    int selectedCount() const { return int(selectedIds_.size()); }
    const std::optional<QString>& anchorId() const { return anchorId_; }

    // Only this id, which becomes the anchor.
    void select(const QString& id);
    // Adds or removes the id; the anchor goes.
    void toggle(const QString& id);
    // The ids from the anchor through `id` in `items`; only `id` when the anchor or `id` is not there.
    void extendSelection(const QString& id, const QList<LibraryItem>& items);
    // No ids, no anchor.
    void clear();

signals:
    void selectedIdsChanged();

private:
    void setSelectedIds(QSet<QString> ids);

    QSet<QString> selectedIds_;
    std::optional<QString> anchorId_;
};
