#include "LibraryViewModel.h"

#include "AppLogger.h"
#include "CloudKitManager.h"
#include "FetchedResultsModel.h"
#include "Library.h"
#include "LibrarySortOptions.h"
#include "ProfileManager.h"
#include "StandardOutput.h"
#include "StoreError.h"
#include "Vistrel.h"

#include <QTimer>

namespace {

FetchRequest libraryRequest()
{
    FetchRequest request = Vistrel::fetchRequest();
    request.sortDescriptors = {SortDescriptor{QStringLiteral("insertedAt"), false}};
    return request;
}

} // namespace

LibraryViewModel::LibraryViewModel(const LibraryServices& services, ManagedObjectContext& context,
                                   QObject* parent)
    : QObject(parent), services_(services), context_(context), itemsModel_(services.library, services.catalogManager),
      selectedSection_(services.storedSection ? services.storedSection() : LibrarySection::all),
      selectedSort_(librarySortOptions().first())
{
    observeDeletions();
    if (services_.profileManager) {
        // The current list is not delivered; each later one is, on a later turn.
        connect(
            services_.profileManager, &ProfileManager::favoritesChanged, this,
            [this] {
                if (selectedSection_ == LibrarySection::favorites) {
                    startFavoritesLoad();
                } else {
                    filterVistrels(currentResults());
                }
            },
            Qt::QueuedConnection);
    }
}

LibraryViewModel::~LibraryViewModel()
{
    *alive_ = false;
}

void LibraryViewModel::observeDeletions()
{
    // A saved deletion frees its entities right after this signal: no item may keep one.
    const auto drop = [this](const ManagedObjectContext::Changes& changes) {
        if (changes.deleted.isEmpty()) {
            return;
        }
        const QSet<ManagedObject*> deleted(changes.deleted.begin(), changes.deleted.end());
        QList<LibraryItem> kept;
        for (const LibraryItem& item : items()) {
            if (!item.refersToAny(deleted)) {
                kept.append(item);
            }
        }
        if (kept.size() != items().size()) {
            publish(std::move(kept));
        }
    };
    connect(&context_, &ManagedObjectContext::didSave, this, drop);
    connect(&context_, &ManagedObjectContext::objectsDidChange, this, drop);
}

QList<ManagedObject*> LibraryViewModel::currentResults() const
{
    return fetchController_ ? fetchController_->fetchedObjects() : QList<ManagedObject*>();
}

void LibraryViewModel::setSelectedSection(LibrarySection section)
{
    // A section that cannot be stored is not taken: the tabs show the stored one again.
    if (services_.storeSection && !services_.storeSection(section)) {
        emit selectedSectionChanged();
        return;
    }
    selectedSection_ = section;
    emit selectedSectionChanged();
    loadLibrary();
}

void LibraryViewModel::setSelectedSectionIndex(int index)
{
    const QList<LibrarySection> sections = allCases<LibrarySection>();
    if (index >= 0 && index < sections.size()) {
        setSelectedSection(sections[index]);
    }
}

void LibraryViewModel::setSelectedSort(const SortOption<LibraryItem>& sort)
{
    selectedSort_ = sort;
    emit selectedSortChanged();
}

void LibraryViewModel::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged();
    }
}

void LibraryViewModel::publish(QList<LibraryItem> items)
{
    emit itemsWillChange(items);
    itemsModel_.setItems(std::move(items));
    emit itemsChanged();
}

void LibraryViewModel::loadLibrary()
{
    load(false);
}

void LibraryViewModel::load(bool readsStore)
{
    AppLogger::info(QStringLiteral("[LibraryData] loadLibrary section=") + toRaw(selectedSection_));
    QTimer::singleShot(0, this, [this, readsStore] {
        setLoading(true);
        if (fetchController_ && !readsStore) {
            // It follows every change of the store, so its results are current: only the filter runs.
            filterVistrels(currentResults());
            return;
        }
        // A fresh controller reads the store anew; it follows every later change of it.
        auto controller = std::make_unique<FetchedResultsModel>(context_, libraryRequest());
        try {
            controller->performFetch();
        } catch (const StoreError& error) {
            // The old list stays; loading ends so the page does not wait for ever.
            StandardOutput::print(QStringLiteral("Failed to fetch Vistrel: ") + error.localizedDescription());
            AppLogger::error(QStringLiteral("[LibraryData] loadLibrary failed: ") + error.localizedDescription());
            setLoading(false);
            return;
        }
        connect(controller.get(), &FetchedResultsModel::didChangeContent, this,
                [this] { filterVistrels(currentResults()); }, Qt::QueuedConnection);
        fetchController_ = std::move(controller);
        QTimer::singleShot(0, this, [this] { filterVistrels(currentResults()); });
    });
}

QCoro::Task<> LibraryViewModel::refresh()
{
    AppLogger::info(QStringLiteral("[LibraryData] refresh section=") + toRaw(selectedSection_));
    // Also what other programs wrote to the store.
    load(true);
    co_return;
}

void LibraryViewModel::filterVistrels(const QList<ManagedObject*>& results)
{
    AppLogger::info(QStringLiteral("[LibraryData] filter section=") + toRaw(selectedSection_) +
                    QStringLiteral(" localResults=") + QString::number(results.size()));
    ++favoritesGeneration_;
    if (selectedSection_ == LibrarySection::all) {
        QList<LibraryItem> items;
        items.reserve(results.size());
        for (ManagedObject* object : results) {
            items.append(LibraryItem::local(*static_cast<Vistrel*>(object)));
        }
        publish(std::move(items));
        setLoading(false);
        AppLogger::info(QStringLiteral("[LibraryData] loaded section=") + toRaw(selectedSection_) +
                        QStringLiteral(" items=") + QString::number(this->items().size()));
        return;
    }
    AppLogger::info(QStringLiteral("[LibraryData] loadFavorites start localResults=") +
                    QString::number(results.size()));
    startFavoritesLoad();
}

void LibraryViewModel::startFavoritesLoad()
{
    const quint64 generation = ++favoritesGeneration_;
    loadFavoritesFromCloudKit(generation);
}

QCoro::Task<> LibraryViewModel::loadFavoritesFromCloudKit(const quint64& generation)
{
    const quint64 mine = generation;
    const std::shared_ptr<bool> alive = alive_;
    setLoading(true);
    const QStringList favorites = services_.profileManager ? services_.profileManager->favorites() : QStringList();
    AppLogger::info(QStringLiteral("[LibraryData] favoritesLoad begin favorites=") +
                    QString::number(favorites.size()));
    if (favorites.isEmpty()) {
        publish({});
        setLoading(false);
        AppLogger::info(QStringLiteral("[LibraryData] favoritesLoad empty"));
        co_return;
    }
    const QSet<QString> wanted(favorites.begin(), favorites.end());
    QList<LibraryItem> local;
    QSet<QString> localIds;
    for (ManagedObject* object : currentResults()) {
        const LibraryItem item = LibraryItem::local(*static_cast<Vistrel*>(object));
        const QString id = item.id();
        if (wanted.contains(id)) {
            local.append(item);
            localIds.insert(id);
        }
    }
    QList<CloudRecordID> missing;
    for (const QString& favorite : favorites) {
        if (!localIds.contains(favorite)) {
            missing.append(CloudRecordID{favorite});
        }
    }
    AppLogger::info(QStringLiteral("[LibraryData] favoritesLoad split local=") + QString::number(local.size()) +
                    QStringLiteral(" missingRemote=") + QString::number(missing.size()));
    const auto stale = [&] { return !*alive || mine != favoritesGeneration_; };
    if (stale()) {
        co_return;
    }
    QList<LibraryItem> items = local;
    if (!missing.isEmpty() && services_.cloud) {
        try {
            QCoro::Task<QList<CloudRecordResult>> request = services_.cloud->database().fetch(missing);
            const QList<CloudRecordResult> results = co_await request;
            if (!*alive) {
                co_return;
            }
            QList<LibraryItem> remote;
            for (const CloudRecordResult& result : results) {
                if (const auto* record = std::get_if<CloudRecord>(&result.result)) {
                    remote.append(LibraryItem::remote(VistrelRecord(*record)));
                }
            }
            AppLogger::info(QStringLiteral("[LibraryData] favoritesLoad fetchedRemote=") +
                            QString::number(remote.size()));
            items.append(remote);
        } catch (const std::exception& error) {
            if (!*alive) {
                co_return;
            }
            const auto* described = dynamic_cast<const Error*>(&error);
            AppLogger::error(QStringLiteral("[LibraryData] favoritesLoad failed: ") +
                             (described ? described->localizedDescription() : QString::fromUtf8(error.what())));
        }
        // The local favourites may have been freed by a deletion meanwhile; a newer load then runs.
        if (stale()) {
            co_return;
        }
    }
    publish(std::move(items));
    setLoading(false);
    AppLogger::info(QStringLiteral("[LibraryData] favoritesLoad complete items=") +
                    QString::number(this->items().size()));
}

QList<LibraryItem> LibraryViewModel::filteredItems(const QString& searchText) const
{
    if (searchText.trimmed().isEmpty()) {
        return items();
    }
    const QString query = searchText.toLower();
    QList<LibraryItem> found;
    for (const LibraryItem& item : items()) {
        if (item.title().toLower().contains(query)) {
            found.append(item);
        }
    }
    return found;
}
