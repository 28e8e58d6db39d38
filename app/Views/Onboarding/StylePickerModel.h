#pragma once

#include "VistrelInterest.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <functional>

// The chips of the style picker over a selection that its owner keeps: one row per offered interest
// (all eight sorted by title), each with its title, symbol, one-line subtitle and whether it is selected.
// A chip's click removes its interest only while the selection holds more than `minimumSelectionCount`;
// the bulk action selects all unless as many interests as chips are selected, then clears (counts are
// compared, not members). The owner calls selectionChanged() when its selection changes elsewhere.
class StylePickerModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString bulkSelectionTitle READ bulkSelectionTitle NOTIFY selectionUpdated)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionUpdated)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionUpdated)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, SymbolRole, SubtitleRole, RawValueRole, SelectedRole };

    struct Selection {
        std::function<QSet<VistrelInterest>()> read;
        std::function<void(const QSet<VistrelInterest>&)> write;
    };

    StylePickerModel(Selection selection, int minimumSelectionCount, QObject* parent = nullptr);

    // Every interest sorted by title, case-insensitively: Abstract, Anime, Cute, ... Technology.
    static QList<VistrelInterest> sortedInterests();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<VistrelInterest>& availableInterests() const { return available_; }
    int minimumSelectionCount() const { return minimum_; }
    QString bulkSelectionTitle() const;
    bool allSelected() const;
    int selectedCount() const;
    bool isEnabled() const { return enabled_; }
    // Chips that are disabled ignore clicks (an owner whose selection is not known yet).
    void setEnabled(bool enabled);

    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void toggleAll();
    // The owner's selection changed: the rows and the bulk title follow it.
    void selectionChanged();

signals:
    void selectionUpdated();
    void enabledChanged();

private:
    Selection selection_;
    int minimum_;
    QList<VistrelInterest> available_;
    bool enabled_ = true;
};
