#pragma once

#include "FetchRequest.h"
#include "ManagedObjectContext.h"

#include <QAbstractListModel>
#include <QPointer>

// The live result of a fetch request as a list model: one row per object, a role per attribute
// (named as the attribute) and the role "object". After the first fill every change of the context
// (saved or not) arrives as row inserts, removes, moves and dataChanged, followed by didChangeContent;
// the model is never reset again. The request's limit and offset are not used.
class FetchedResultsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCountValue NOTIFY didChangeContent)

public:
    FetchedResultsModel(ManagedObjectContext& context, FetchRequest request, QObject* parent = nullptr);

    // The first fill; throws StoreError for a request the model does not answer.
    void performFetch();

    const QList<ManagedObject*>& fetchedObjects() const { return objects_; }
    ManagedObject* object(int row) const { return objects_.value(row); }
    int rowCountValue() const { return int(objects_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static constexpr int objectRole = Qt::UserRole;

signals:
    void didChangeContent();

private:
    void contextChanged(const ManagedObjectContext::Changes& changes);
    bool belongs(const ManagedObject* object) const;
    bool precedes(const ManagedObject* a, const ManagedObject* b) const;
    // Binary search in the sorted list, or (with `unsettled`) a scan that skips the objects still to move.
    qsizetype insertionIndex(const ManagedObject* object, const QSet<ManagedObject*>* unsettled) const;

    QPointer<ManagedObjectContext> context_;
    FetchRequest request_;
    const EntityDescription* entity_ = nullptr;
    QList<int> sortIndexes_;
    QList<ManagedObject*> objects_;
    QSet<ManagedObject*> members_;
    QHash<ManagedObject*, quint64> order_; // row order for objects without a sort difference
    quint64 nextOrder_ = 0;
    QHash<int, QByteArray> roles_;
    bool fetched_ = false;
};
