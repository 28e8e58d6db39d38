#include "VistrelPromotionCard.h"

#include "CatalogManager.h"
#include "ProfileManager.h"
#include "VistrelCardStatusStore.h"

#include <QCoroTask>
#include <QPointer>

namespace {

QCoro::Task<> setFavorite(const QPointer<ProfileManager>& profiles, const QString& vistrelID, bool wanted)
{
    const QPointer<ProfileManager> manager = profiles;
    const QString id = vistrelID;
    const bool favorite = wanted;
    if (!manager) {
        co_return;
    }
    try {
        QCoro::Task<> changing = manager->setFavorite(id, favorite);
        co_await changing;
    } catch (const std::exception&) {
        // A failed change leaves the favourite as it was, silently.
    }
}

} // namespace

VistrelPromotionCard::VistrelPromotionCard(Services services, QObject* parent)
    : QObject(parent), services_(services)
{
}

VistrelPromotionCard* VistrelPromotionCard::create(QQmlEngine*, QJSEngine*)
{
    CatalogManager* catalog = CatalogManager::shared();
    Q_ASSERT(catalog);
    return new VistrelPromotionCard({VistrelCardStatusStore::shared(), *catalog, catalog->profileManager()});
}

QList<VistrelPromotionMenuAction*> VistrelPromotionCard::makeContextMenu(const QString& vistrelID,
                                                                         QObject* owner)
{
    VistrelCardStatusStore& store = services_.store;
    if (!store.hasLoadedDownloadedIDs()) {
        store.refreshDownloadedIDs();
    }
    const bool downloaded = store.downloadedIDs().contains(vistrelID);
    const bool downloading = store.downloadingIDs().contains(vistrelID);
    const bool favorite = services_.profiles.isFavorite(vistrelID);

    QList<VistrelPromotionMenuAction*> menu;
    const QPointer<CatalogManager> catalog = &services_.catalog;
    if (downloading) {
        menu.append(new VistrelPromotionMenuAction(
            QStringLiteral("Cancel Download"),
            [catalog, vistrelID] {
                if (catalog) {
                    catalog->downloadManager().cancelDownload(vistrelID);
                }
            },
            owner));
    } else if (!downloaded) {
        menu.append(new VistrelPromotionMenuAction(
            QStringLiteral("Download"),
            [catalog, vistrelID] {
                if (catalog) {
                    // Progress, the import and a failure's alert are the catalog manager's.
                    catalog->startDownload(vistrelID);
                }
            },
            owner));
    }
    const QPointer<ProfileManager> profiles = &services_.profiles;
    menu.append(new VistrelPromotionMenuAction(
        favorite ? QStringLiteral("Unfavorite") : QStringLiteral("Favorite"),
        [profiles, vistrelID, favorite] { setFavorite(profiles, vistrelID, !favorite); }, owner));
    return menu;
}
