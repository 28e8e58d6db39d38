#pragma once

#include "LibraryItem.h"
#include "LibrarySection.h"

#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The one item the inspector shows, and the item remembered for each section (kept in the preferences
// by the section's raw value). Main thread.
class LibraryInspectorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Library page")
    Q_PROPERTY(QString itemId READ itemId NOTIFY itemChanged)
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY itemChanged)

public:
    // False when the ids could not be stored.
    using Store = std::function<bool(const QHash<QString, QString>&)>;

    LibraryInspectorState(QHash<QString, QString> selectedItemIdsBySection, Store store,
                          QObject* parent = nullptr);

    const std::optional<LibraryItem>& item() const { return item_; }
    bool hasItem() const { return item_.has_value(); }
    QString itemId() const { return item_ ? item_->id() : QString(); }
    void setItem(std::optional<LibraryItem> item);
    const QHash<QString, QString>& selectedItemIdsBySection() const { return selectedItemIdsBySection_; }

    std::optional<QString> selectedItemId(LibrarySection section) const;
    // Shows the item and remembers it for the section, unless that cannot be stored.
    void select(const LibraryItem& item, LibrarySection section);
    // Clears the shown item; the remembered ones stay.
    void switchSection();

signals:
    void itemChanged();

private:
    std::optional<LibraryItem> item_;
    QHash<QString, QString> selectedItemIdsBySection_;
    Store store_;
};
