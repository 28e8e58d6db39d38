#pragma once

#include "DiscoverHeroItem.h"
#include "DiscoverSectionBuilder.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class Catalog;
class CatalogManager;
class ManagedObjectContext;
class PreviewManager;
class ProfileManager;

// The Discover page's model: the synced catalog "main_discover_v2" from the local store turned into the
// hero pages and the shelves (see DiscoverSectionBuilder), rebuilt whenever the catalog or the user's
// interests change; card taps become detail routes and "Show All" a Browse route, both through the
// shell. Every delivery comes on a later turn of the main thread and finds a destroyed model gone.
class DiscoverViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList sections READ sectionList NOTIFY sectionsChanged)
    Q_PROPERTY(QVariantList heroItems READ heroItemList NOTIFY heroItemsChanged)
    Q_PROPERTY(QString heroEyebrowTitle READ heroEyebrowTitleText NOTIFY heroEyebrowTitleChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // Loaded, and nothing to show: no hero page and no shelf.
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY showsEmptyStateChanged)
    // The shell's view of a record's looping preview clip (properties `manager`, `recordID`), and the
    // manager it plays from; the hovered card plays its clip through them. No view: no hover previews.
    Q_PROPERTY(QUrl previewPlayer READ previewPlayer CONSTANT)
    Q_PROPERTY(QObject* previewManager READ previewManager CONSTANT)
    // The shell's download button of a catalog vistrel (properties `services`, `vistrelId`,
    // `catalogVersion`) and the services it works with; the hero shows it on each page. No view: no button.
    Q_PROPERTY(QUrl downloadButton READ downloadButton CONSTANT)
    Q_PROPERTY(QObject* services READ services CONSTANT)

public:
    // What the model needs of the application; the shell hands its own over at launch.
    struct Environment {
        ManagedObjectContext* context = nullptr;
        CatalogManager* catalogManager = nullptr; // nothing: no synchronisation to wait for
        ProfileManager* profileManager = nullptr; // nothing: no interests
        // The blocked tags, lower-cased; empty while tag blocking is off. Read at every rebuild.
        std::function<QSet<QString>()> blockedTags;
        // The shell's router: a section's detail route (checked by the shell), a record's detail, a
        // detail sequence with its selected record name, a search.
        std::function<void(const QString& route)> showDetail;
        std::function<void(const VistrelRecord&)> openDetail;
        std::function<void(const QList<VistrelRecord>&, const QString& selectedVistrelID)> openDetailSequence;
        std::function<void(const QString& text)> openSearch;
        // The public database's record of that name; throws the cloud error.
        std::function<QCoro::Task<VistrelRecord>(const QString& recordName)> fetchRecord;
        QUrl previewPlayer;
        PreviewManager* previews = nullptr;
        QUrl downloadButton;
        QObject* services = nullptr;
    };

    static void setSharedEnvironment(const Environment& environment);

    // Over the shell's environment.
    explicit DiscoverViewModel(QObject* parent = nullptr);
    explicit DiscoverViewModel(const Environment& environment, QObject* parent = nullptr);
    ~DiscoverViewModel() override;

    const QList<VistrelSection>& sections() const { return sections_; }
    const QList<DiscoverHeroItem>& heroItems() const { return heroItems_; }
    std::optional<QString> heroEyebrowTitle() const { return heroEyebrowTitle_; }
    const QHash<QString, QString>& sectionToRouteMap() const { return sectionToRouteMap_; }
    bool isLoading() const { return isLoading_; }
    bool hasLoadedData() const { return hasLoadedData_; }
    bool showsEmptyState() const
    {
        return hasLoadedData_ && !isLoading_ && sections_.isEmpty() && heroItems_.isEmpty();
    }
    int decodedRecordCount() const { return int(decodedRecordCache_.size()); }
    QUrl previewPlayer() const { return environment_.previewPlayer; }
    QObject* previewManager() const;
    QUrl downloadButton() const { return environment_.downloadButton; }
    QObject* services() const { return environment_.services; }

    Q_INVOKABLE void loadIfNeeded();
    // Fetches again on the next turn of the main thread, then resumes the caller; the rebuild follows.
    QCoro::Task<> refresh();
    Q_INVOKABLE void startRefresh();
    void showAll(const VistrelSection& section);
    void openDetail(const VistrelCatalogItem& item, const std::optional<QList<VistrelCatalogItem>>& list);
    std::optional<VistrelRecord> record(const VistrelCatalogItem& item);

    // For the page: a card by its promotion payload, "Show All" of a section and its route.
    Q_INVOKABLE void openCard(const QString& sectionID, const QString& itemID);
    Q_INVOKABLE void showAll(const QString& sectionID);
    // The section's detail route; empty when it has none (present but empty counts as none).
    Q_INVOKABLE QString detailRoute(const QString& sectionID) const;
    std::optional<VistrelCatalogItem> catalogItem(const QString& sectionID, const QString& itemID) const;
    // {vistrelId, title, thumbnailId, previewId} of that card; undefined when it is gone.
    Q_INVOKABLE QVariant catalogItemMap(const QString& sectionID, const QString& itemID) const;

signals:
    void sectionsChanged();
    void heroItemsChanged();
    void heroEyebrowTitleChanged();
    void isLoadingChanged();
    void showsEmptyStateChanged();

private:
    void bindPublishers();
    void loadFromSubscription();
    void performCatalogFetch();
    void rebuild(const QList<Catalog*>& catalogs);
    // Shows the hero once the records of its items are decoded; a later rebuild supersedes it.
    QCoro::Task<> showPage(const DiscoverSections& built);
    void pruneRecordCache(const QList<VistrelCatalogItem>& heroCatalogItems);
    void setLoading(bool loading);
    QCoro::Task<> openLegacyDetail(const VistrelCatalogItem& item);
    QVariantList sectionList() const;
    QVariantList heroItemList() const;
    QString heroEyebrowTitleText() const { return heroEyebrowTitle_.value_or(QString()); }
    static QString recordKey(const VistrelCatalogItem& item);

    Environment environment_;
    QList<VistrelSection> sections_;
    QList<DiscoverHeroItem> heroItems_;
    std::optional<QString> heroEyebrowTitle_;
    bool isLoading_ = false;
    QHash<QString, QString> sectionToRouteMap_;
    QHash<QString, VistrelRecord> decodedRecordCache_;
    // Archives that did not decode, by record key: reported once, not decoded again.
    QSet<QString> undecodableRecordKeys_;
    bool hasLoadedData_ = false;
    bool hasFetched_ = false;
    quint64 heroGeneration_ = 0;
    QSet<QString> lastInterests_;
    bool catalogChangePending_ = false;
    bool hasFetchedAfterSync_ = false;
};
