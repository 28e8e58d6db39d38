#include "VistrelCardStatusStore.h"

#include "CatalogManager.h"
#include "DownloadManager.h"
#include "StoreError.h"
#include "Vistrel.h"

VistrelCardStatusStore::VistrelCardStatusStore(DownloadManager& downloads, ManagedObjectContext& context,
                                               QObject* parent)
    : QObject(parent), downloads_(&downloads), context_(&context)
{
    connect(&downloads, &DownloadManager::downloadsChanged, this, &VistrelCardStatusStore::downloadsChanged);
    connect(&context, &ManagedObjectContext::objectsDidChange, this, &VistrelCardStatusStore::contextChanged);
}

VistrelCardStatusStore& VistrelCardStatusStore::shared()
{
    static VistrelCardStatusStore* store = [] {
        CatalogManager* manager = CatalogManager::shared();
        Q_ASSERT(manager);
        return new VistrelCardStatusStore(manager->downloadManager(),
                                          manager->library().dataStore().context(), manager);
    }();
    return *store;
}

void VistrelCardStatusStore::downloadsChanged()
{
    if (!downloads_) {
        return;
    }
    const QSet<QString> previous = downloadingIDs_;
    QSet<QString> current;
    for (auto it = downloads_->downloads().cbegin(); it != downloads_->downloads().cend(); ++it) {
        current.insert(it.key());
    }
    downloadingIDs_ = current;
    emit downloadingIDsChanged();
    // Only a download that ended can have changed the library.
    if (hasLoadedDownloadedIDs_ && !(previous - current).isEmpty()) {
        refreshDownloadedIDs();
    }
}

void VistrelCardStatusStore::contextChanged(const ManagedObjectContext::Changes& changes)
{
    if (hasLoadedDownloadedIDs_ && containsVistrelChanges(changes)) {
        refreshDownloadedIDs();
    }
}

bool VistrelCardStatusStore::containsVistrelChanges(const ManagedObjectContext::Changes& changes)
{
    for (const QList<ManagedObject*>* objects : {&changes.inserted, &changes.deleted, &changes.updated}) {
        for (const ManagedObject* object : *objects) {
            if (object->entity().name == Vistrel::entityName()) {
                return true;
            }
        }
    }
    return false;
}

void VistrelCardStatusStore::refreshDownloadedIDs()
{
    hasLoadedDownloadedIDs_ = true;
    QSet<QString> identifiers;
    try {
        if (context_) {
            // Two columns, not 10,000 objects: unsaved changes are still seen.
            for (const QVariantList& values : context_->fetchValues(
                     FetchRequest::of(Vistrel::entityName()), {QStringLiteral("recordID"), QStringLiteral("identifier")})) {
                for (const QVariant& value : values) {
                    if (const QString text = value.toString(); !text.isEmpty()) {
                        identifiers.insert(text);
                    }
                }
            }
        }
    } catch (const StoreError&) {
        identifiers.clear();
    }
    downloadedIDs_ = identifiers;
    emit downloadedIDsChanged();
}
