#include "DiscoverViewModel.h"

#include "Catalog.h"
#include "CatalogManager.h"
#include "CatalogPage.h"
#include "ManagedObjectContext.h"
#include "PreviewManager.h"
#include "ProfileManager.h"
#include "ShelfSection.h"
#include "StandardOutput.h"
#include "StoreError.h"
#include "VistrelInterest.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QTimer>
#include <QtConcurrent>

namespace {

DiscoverViewModel::Environment& sharedEnvironment()
{
    static DiscoverViewModel::Environment environment;
    return environment;
}

// Runs `work` on a later turn of the main thread, unless the model is gone by then.
void later(QObject* model, std::function<void()> work)
{
    QTimer::singleShot(0, model, std::move(work));
}

QSet<QString> interestStrings(const ProfileManager* profile)
{
    QSet<QString> strings;
    if (profile) {
        for (VistrelInterest interest : profile->interests()) {
            strings.insert(toRaw(interest));
        }
    }
    return strings;
}

bool touchesCatalog(const ManagedObjectContext::Changes& changes)
{
    static const QSet<QString> entities{Catalog::entityName(), CatalogPage::entityName(),
                                        QStringLiteral("CatalogSection"), ShelfSection::entityName()};
    for (const QList<ManagedObject*>* objects : {&changes.inserted, &changes.updated, &changes.deleted}) {
        for (const ManagedObject* object : *objects) {
            if (entities.contains(object->entity().name)) {
                return true;
            }
        }
    }
    return false;
}

QList<DiscoverPageInput> pageInputs(const Catalog& catalog)
{
    QList<DiscoverPageInput> pages;
    for (const CatalogPage* page : catalog.pages()) {
        DiscoverPageInput input{page->identifier(), page->matchingInterests(), {}};
        for (CatalogSection* section : page->sections()) {
            auto* shelf = dynamic_cast<ShelfSection*>(section);
            if (!shelf) {
                continue;
            }
            input.shelves.append({shelf->recordID(), shelf->identifier(), shelf->title().value_or(QString()),
                                  shelf->detailRoute(), shelf->style(),
                                  shelf->vistrelCatalogItems().value_or(QList<VistrelCatalogItem>())});
        }
        pages.append(input);
    }
    return pages;
}

} // namespace

void DiscoverViewModel::setSharedEnvironment(const Environment& environment)
{
    sharedEnvironment() = environment;
}

QObject* DiscoverViewModel::previewManager() const
{
    return environment_.previews;
}

DiscoverViewModel::DiscoverViewModel(QObject* parent) : DiscoverViewModel(sharedEnvironment(), parent) {}

DiscoverViewModel::DiscoverViewModel(const Environment& environment, QObject* parent)
    : QObject(parent), environment_(environment), lastInterests_(interestStrings(environment.profileManager))
{
    for (auto change : {&DiscoverViewModel::sectionsChanged, &DiscoverViewModel::heroItemsChanged,
                        &DiscoverViewModel::isLoadingChanged}) {
        connect(this, change, this, &DiscoverViewModel::showsEmptyStateChanged);
    }
    bindPublishers();
}

DiscoverViewModel::~DiscoverViewModel() = default;

void DiscoverViewModel::bindPublishers()
{
    // The first moment no synchronisation runs: now, or when the running one ends.
    if (CatalogManager* manager = environment_.catalogManager; manager && manager->isSyncingCatalog()) {
        connect(manager, &CatalogManager::isSyncingCatalogChanged, this, [this](bool syncing) {
            if (!syncing && !std::exchange(hasFetchedAfterSync_, true)) {
                later(this, [this] { loadFromSubscription(); });
            }
        });
    } else {
        later(this, [this] { loadFromSubscription(); });
    }
    if (ManagedObjectContext* context = environment_.context) {
        connect(context, &ManagedObjectContext::didSave, this,
                [this](const ManagedObjectContext::Changes& changes) {
                    if (hasFetched_ && touchesCatalog(changes) &&
                        !std::exchange(catalogChangePending_, true)) {
                        later(this, [this] {
                            catalogChangePending_ = false;
                            performCatalogFetch();
                        });
                    }
                });
    }
    if (ProfileManager* profile = environment_.profileManager) {
        connect(profile, &ProfileManager::interestsChanged, this, [this] {
            later(this, [this] {
                const QSet<QString> interests = interestStrings(environment_.profileManager);
                if (interests == lastInterests_) {
                    return;
                }
                lastInterests_ = interests;
                if (hasFetched_) {
                    performCatalogFetch();
                } else {
                    rebuild({});
                }
            });
        });
    }
}

void DiscoverViewModel::loadFromSubscription()
{
    hasLoadedData_ = true;
    setLoading(true);
    performCatalogFetch();
}

void DiscoverViewModel::loadIfNeeded()
{
    if (hasLoadedData_) {
        return;
    }
    hasLoadedData_ = true;
    setLoading(true);
    later(this, [this] { performCatalogFetch(); });
}

QCoro::Task<> DiscoverViewModel::refresh()
{
    const QPointer<DiscoverViewModel> self(this);
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await qCoro(turn).waitForTimeout();
    if (!self) {
        co_return;
    }
    hasLoadedData_ = true;
    setLoading(true);
    performCatalogFetch();
}

void DiscoverViewModel::startRefresh()
{
    refresh();
}

void DiscoverViewModel::performCatalogFetch()
{
    if (!environment_.context) {
        rebuild({});
        return;
    }
    try {
        FetchRequest request = Catalog::fetchRequest();
        request.predicate =
            Predicate::equal(QStringLiteral("recordID"), CatalogManager::activeCatalogRecordName());
        request.fetchLimit = 1;
        const QList<Catalog*> catalogs = environment_.context->fetch<Catalog>(request);
        hasFetched_ = true;
        rebuild(catalogs);
    } catch (const StoreError& error) {
        StandardOutput::print(QStringLiteral("Failed to fetch Catalog: ") + error.localizedDescription());
        // Loading is over; what the page showed stays.
        setLoading(false);
    }
}

void DiscoverViewModel::rebuild(const QList<Catalog*>& catalogs)
{
    if (catalogs.isEmpty()) {
        setLoading(false);
        ++heroGeneration_;
        sections_.clear();
        emit sectionsChanged();
        heroItems_.clear();
        emit heroItemsChanged();
        heroEyebrowTitle_.reset();
        emit heroEyebrowTitleChanged();
        return;
    }
    const QSet<QString> blocked = environment_.blockedTags ? environment_.blockedTags() : QSet<QString>();
    const DiscoverSections built = DiscoverSectionBuilder::build(
        pageInputs(*catalogs.first()), interestStrings(environment_.profileManager), blocked,
        [this](const VistrelCatalogItem& item) { return record(item); });
    showPage(built);
}

QCoro::Task<> DiscoverViewModel::showPage(const DiscoverSections& builtArgument)
{
    const DiscoverSections built = builtArgument;
    const QList<VistrelCatalogItem> heroCatalogItems = built.heroCatalogItems;
    const std::optional<QString> eyebrowTitle = built.heroEyebrowTitle;
    const quint64 generation = ++heroGeneration_;
    // The hero's records are large (a megabyte and more): decoded off the main thread while the page
    // waits for them, unless every one is known already. The shelves come with the hero, so the page is
    // laid out once, with its hero.
    QList<VistrelCatalogItem> undecoded;
    for (const VistrelCatalogItem& item : heroCatalogItems) {
        const QString key = recordKey(item);
        if (item.recordData && !decodedRecordCache_.contains(key) && !undecodableRecordKeys_.contains(key)) {
            undecoded.append(item);
        }
    }
    if (!undecoded.isEmpty()) {
        const QPointer<DiscoverViewModel> self(this);
        QFuture<QList<std::optional<VistrelRecord>>> decoding = QtConcurrent::run([undecoded] {
            QList<std::optional<VistrelRecord>> records;
            for (const VistrelCatalogItem& item : undecoded) {
                records.append(item.vistrelRecord());
            }
            return records;
        });
        const QList<std::optional<VistrelRecord>> records = co_await decoding;
        if (!self || generation != heroGeneration_) {
            co_return;
        }
        for (qsizetype index = 0; index < undecoded.size(); ++index) {
            const QString key = recordKey(undecoded[index]);
            if (records[index]) {
                decodedRecordCache_.insert(key, *records[index]);
            } else {
                undecodableRecordKeys_.insert(key);
            }
        }
    }
    // Loading ends with the page it published, so the empty state never shows while the hero decodes.
    setLoading(false);
    sectionToRouteMap_ = built.sectionToRouteMap;
    sections_ = built.sections;
    emit sectionsChanged();
    heroItems_.clear();
    for (const VistrelCatalogItem& item : heroCatalogItems) {
        heroItems_.append(DiscoverHeroItem(item, record(item)));
    }
    emit heroItemsChanged();
    heroEyebrowTitle_ = eyebrowTitle;
    emit heroEyebrowTitleChanged();
    pruneRecordCache(heroCatalogItems);
}

QString DiscoverViewModel::recordKey(const VistrelCatalogItem& item)
{
    return item.vistrelId + QLatin1Char(':') + QString::number(item.version);
}

std::optional<VistrelRecord> DiscoverViewModel::record(const VistrelCatalogItem& item)
{
    const QString key = recordKey(item);
    if (const auto found = decodedRecordCache_.constFind(key); found != decodedRecordCache_.constEnd()) {
        return *found;
    }
    if (!item.recordData || undecodableRecordKeys_.contains(key)) {
        return std::nullopt;
    }
    std::optional<VistrelRecord> decoded = item.vistrelRecord();
    if (!decoded) {
        undecodableRecordKeys_.insert(key);
        return std::nullopt;
    }
    decodedRecordCache_.insert(key, *decoded);
    return decoded;
}

void DiscoverViewModel::pruneRecordCache(const QList<VistrelCatalogItem>& heroCatalogItems)
{
    QSet<QString> used;
    for (const VistrelCatalogItem& item : heroCatalogItems) {
        used.insert(recordKey(item));
    }
    for (const VistrelSection& section : sections_) {
        for (const VistrelCatalogItem& item : section.items) {
            used.insert(recordKey(item));
        }
    }
    decodedRecordCache_.removeIf([&used](const auto& entry) { return !used.contains(entry.key()); });
}

void DiscoverViewModel::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged();
    }
}

void DiscoverViewModel::showAll(const VistrelSection& section)
{
    const QString route = sectionToRouteMap_.value(section.id);
    if (route.isEmpty()) {
        StandardOutput::print(QStringLiteral("No detail route found for section: ") + section.title);
        return;
    }
    if (environment_.showDetail) {
        environment_.showDetail(route);
    }
}

void DiscoverViewModel::showAll(const QString& sectionID)
{
    for (const VistrelSection& section : sections_) {
        if (section.id == sectionID) {
            showAll(section);
            return;
        }
    }
}

QString DiscoverViewModel::detailRoute(const QString& sectionID) const
{
    return sectionToRouteMap_.value(sectionID);
}

std::optional<VistrelCatalogItem> DiscoverViewModel::catalogItem(const QString& sectionID,
                                                                 const QString& itemID) const
{
    for (const VistrelSection& section : sections_) {
        if (section.id != sectionID) {
            continue;
        }
        for (const VistrelCatalogItem& item : section.items) {
            if (item.vistrelId == itemID) {
                return item;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void DiscoverViewModel::openCard(const QString& sectionID, const QString& itemID)
{
    const std::optional<VistrelCatalogItem> item = catalogItem(sectionID, itemID);
    if (!item) {
        return;
    }
    for (const VistrelSection& section : sections_) {
        if (section.id == sectionID) {
            openDetail(*item, section.items);
            return;
        }
    }
}

void DiscoverViewModel::openDetail(const VistrelCatalogItem& item,
                                   const std::optional<QList<VistrelCatalogItem>>& list)
{
    const std::optional<VistrelRecord> tapped = record(item);
    if (!tapped) {
        openLegacyDetail(item);
        return;
    }
    QList<VistrelRecord> records;
    for (const VistrelCatalogItem& entry : list.value_or(QList<VistrelCatalogItem>{item})) {
        if (std::optional<VistrelRecord> found = record(entry)) {
            records.append(*found);
        }
    }
    if (records.size() < 2) {
        if (environment_.openDetail) {
            environment_.openDetail(*tapped);
        }
    } else if (environment_.openDetailSequence) {
        environment_.openDetailSequence(records, tapped->recordID().recordName);
    }
}

QCoro::Task<> DiscoverViewModel::openLegacyDetail(const VistrelCatalogItem& itemArgument)
{
    const VistrelCatalogItem item = itemArgument;
    // The routes go on even when the page has gone: the environment outlives it.
    const Environment environment = environment_;
    if (!environment.fetchRecord) {
        co_return;
    }
    std::optional<VistrelRecord> fetched;
    QString failure;
    try {
        QCoro::Task<VistrelRecord> fetch = environment.fetchRecord(item.vistrelId);
        fetched = co_await fetch;
    } catch (const Error& error) {
        failure = error.localizedDescription();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (fetched) {
        if (environment.openDetail) {
            environment.openDetail(*fetched);
        }
        co_return;
    }
    StandardOutput::print(QStringLiteral("Failed to fetch vistrel record for legacy data: ") + failure);
    if (environment.openSearch) {
        environment.openSearch(item.title);
    }
}

namespace {

QVariantMap cardMap(const VistrelCatalogItem& item)
{
    return {{QStringLiteral("vistrelId"), item.vistrelId},
            {QStringLiteral("title"), item.title},
            {QStringLiteral("thumbnailId"), item.thumbnailId},
            {QStringLiteral("previewId"), item.previewId.value_or(QString())}};
}

} // namespace

QVariant DiscoverViewModel::catalogItemMap(const QString& sectionID, const QString& itemID) const
{
    const std::optional<VistrelCatalogItem> item = catalogItem(sectionID, itemID);
    return item ? QVariant(cardMap(*item)) : QVariant();
}

QVariantList DiscoverViewModel::sectionList() const
{
    QVariantList list;
    for (const VistrelSection& section : sections_) {
        QVariantList items;
        for (const VistrelCatalogItem& item : section.items) {
            items.append(cardMap(item));
        }
        QVariantMap shown{{QStringLiteral("id"), section.id},
                          {QStringLiteral("title"), section.title},
                          {QStringLiteral("style"), section.style},
                          {QStringLiteral("items"), items}};
        // A stored route, even an empty one, gives the shelf its "Show All"; a shelf without one has none.
        if (const auto route = sectionToRouteMap_.constFind(section.id); route != sectionToRouteMap_.cend()) {
            shown.insert(QStringLiteral("detailRoute"), *route);
        }
        list.append(shown);
    }
    return list;
}

QVariantList DiscoverViewModel::heroItemList() const
{
    return DiscoverHeroItem::toVariantList(heroItems_);
}
