#pragma once

#include "CloudKitManager.h"
#include "CuratedListRecord.h"

// The curated lists of the public database: titled, ordered lists of vistrels named by an identifier.
// Failures are the database's CloudError, unchanged.
class CuratedListService {
public:
    explicit CuratedListService(CloudKitManager& manager = CloudKitManager::shared());

    // At most the 100 most recently changed lists, newest change first.
    QCoro::Task<QList<CuratedListRecord>> fetchCuratedLists();
    QCoro::Task<std::optional<CuratedListRecord>> fetchCuratedList(QString identifier);
    QCoro::Task<CuratedListRecord> createCuratedList(QString identifier, QString title);
    QCoro::Task<> updateCuratedList(CuratedListRecord list, QString title);
    // Appends the vistrel unless the list holds it; then nothing is saved.
    QCoro::Task<> addVistrel(QString id, CuratedListRecord list);
    // Removes every reference to the vistrel and saves, also when there was none.
    QCoro::Task<> removeVistrel(QString id, CuratedListRecord list);
    static bool containsVistrel(const QString& id, const CuratedListRecord& list);
    QCoro::Task<> deleteCuratedList(CuratedListRecord list);

private:
    // Saves the list's record and takes over the saved system fields, so that the list can be
    // changed and saved again.
    QCoro::Task<> save(CuratedListRecord list);

    CloudKitManager& manager_;
};
