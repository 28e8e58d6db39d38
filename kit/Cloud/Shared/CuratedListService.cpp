/*
 * Reads and edits curated lists in the public database through the manager it is given. The
 * fetches build a query, let RecordBatch run it inside inBackground, and wrap the raw records. The
 * edits load nothing themselves: they change the list that the caller passes in and hand it to
 * save(), so an edit builds on the caller's copy and not on a fresh read.
 */
#include "CuratedListService.h"

#include "BackgroundWork.h"
#include "RecordBatch.h"

#include <QUuid>

CuratedListService::CuratedListService(CloudKitManager& manager) : manager_(manager) {}

QCoro::Task<QList<CuratedListRecord>> CuratedListService::fetchCuratedLists()
{
    CloudDatabase& database = manager_.database().database();
    const CloudQuery query{CuratedListRecord::recordType(),
                           CloudPredicate::alwaysTrue(),
                           {CloudSortDescriptor{QString::fromUtf8("modificationDate"), false}}};
    const auto work = [&database, query] {
        return RecordBatch::fetchAllRecords(database, query, std::nullopt);
    };
    const QList<CloudRecord> records = co_await inBackground(work);
    QList<CuratedListRecord> lists;
    for (const CloudRecord& record : records) {
        lists.append(CuratedListRecord(record));
    }
    co_return lists;
}

QCoro::Task<std::optional<CuratedListRecord>> CuratedListService::fetchCuratedList(QString identifier)
{
    CloudDatabase& database = manager_.database().database();
    const CloudQuery query{CuratedListRecord::recordType(),
                           CloudPredicate::equal(QString::fromUtf8("identifier"), identifier),
                           {}};
    const auto work = [&database, query] { return RecordBatch::fetchAllRecords(database, query, 1); };
    const QList<CloudRecord> records = co_await inBackground(work);
    if (records.isEmpty()) {
        co_return std::nullopt;
    }
    co_return CuratedListRecord(records.first());
}

QCoro::Task<CuratedListRecord> CuratedListService::createCuratedList(QString identifier, QString title)
{
    // The record gets a random UUID, not the identifier. Nothing here looks for a list that
    // already has this identifier, so the caller must check if it needs identifiers to be unique.
    CuratedListRecord list(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    list.setIdentifier(identifier);
    list.setTitle(title);
    list.setVistrels({});
    const CloudRecord record = list.record();
    const CloudRecord saved = co_await manager_.database().save(record);
    // Built from the saved record, not the local one, so the caller gets what the database
    // returned.
    co_return CuratedListRecord(saved);
}

QCoro::Task<> CuratedListService::save(CuratedListRecord list)
{
    const CloudRecord record = list.record();
    const CloudRecord saved = co_await manager_.database().save(record);
    CloudRecord own = list.record();
    own.setSystemFields(saved.systemFields());
    own.clearChangedKeys();
}

QCoro::Task<> CuratedListService::updateCuratedList(CuratedListRecord list, QString title)
{
    list.setTitle(title);
    co_await save(list);
}

QCoro::Task<> CuratedListService::addVistrel(QString id, CuratedListRecord list)
{
    if (containsVistrel(id, list)) {
        co_return;
    }
    QList<CloudReference> vistrels = list.vistrels();
    // The new reference goes to the end, so the list order is kept: adding C to A, B gives A, B,
    // C. The change is made on a local list and takes effect through setVistrels().
    vistrels.append(CloudReference{CloudRecordID{id}});
    list.setVistrels(vistrels);
    co_await save(list);
}

QCoro::Task<> CuratedListService::removeVistrel(QString id, CuratedListRecord list)
{
    QList<CloudReference> vistrels = list.vistrels();
    // Matches by record name: removing A from A, B, A leaves B.
    vistrels.removeIf([&](const CloudReference& reference) { return reference.recordID.recordName == id; });
    list.setVistrels(vistrels);
    co_await save(list);
}

bool CuratedListService::containsVistrel(const QString& id, const CuratedListRecord& list)
{
    const QList<CloudReference> vistrels = list.vistrels();
    return std::any_of(vistrels.cbegin(), vistrels.cend(),
                       [&](const CloudReference& reference) { return reference.recordID.recordName == id; });
}

QCoro::Task<> CuratedListService::deleteCuratedList(CuratedListRecord list)
{
    // Deletes the list's own record; the vistrels it refers to are not touched here.
    const CloudRecordID id = list.recordID();
    co_await manager_.database().deleteRecord(id);
}
