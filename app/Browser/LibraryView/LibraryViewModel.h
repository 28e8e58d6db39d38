#pragma once

#include "LibraryItem.h"
#include "LibraryItemsModel.h"
#include "LibrarySection.h"
#include "LibraryServices.h"
#include "SortOption.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class FetchedResultsModel;
class ManagedObjectContext;

// The items of the Library page's section: every stored vistrel, newest first (All), or the user's
// favourites, the stored ones first in that order and then the cloud records of the others (Favorites).
// The list follows the store and the favourites; the section is remembered. Every load carries a
// generation, so a load that a newer one superseded writes nothing. Main thread.
class LibraryViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Library page")
    Q_PROPERTY(int selectedSectionIndex READ selectedSectionIndex WRITE setSelectedSectionIndex NOTIFY
                   selectedSectionChanged)
    Q_PROPERTY(QString selectedSectionRaw READ selectedSectionRaw NOTIFY selectedSectionChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString selectedSortTitle READ selectedSortTitle NOTIFY selectedSortChanged)

public:
    LibraryViewModel(const LibraryServices& services, ManagedObjectContext& context, QObject* parent = nullptr);
    ~LibraryViewModel() override;

    const QList<LibraryItem>& items() const { return itemsModel_.items(); }
    LibraryItemsModel& itemsModel() { return itemsModel_; }
    bool isLoading() const { return isLoading_; }

    LibrarySection selectedSection() const { return selectedSection_; }
    // Every assignment, also of the section already shown, is stored and reloads.
    void setSelectedSection(LibrarySection section);
    int selectedSectionIndex() const { return int(selectedSection_); }
    void setSelectedSectionIndex(int index);
    QString selectedSectionRaw() const { return toRaw(selectedSection_); }

    const SortOption<LibraryItem>& selectedSort() const { return selectedSort_; }
    void setSelectedSort(const SortOption<LibraryItem>& sort);
    QString selectedSortTitle() const { return selectedSort_.title; }

    // The items whose title holds the text, ignoring case; all items for a text of blanks.
    QList<LibraryItem> filteredItems(const QString& searchText) const;

    // Filters the store's current results for the section; the store is read once, and again on refresh.
    void loadLibrary();
    QCoro::Task<> refresh();

signals:
    // Before `items` holds the new list.
    void itemsWillChange(const QList<LibraryItem>& items);
    void itemsChanged();
    void isLoadingChanged();
    void selectedSectionChanged();
    void selectedSortChanged();

private:
    // Reads the store into a new controller when asked or when there is none yet.
    void load(bool readsStore);
    void filterVistrels(const QList<ManagedObject*>& results);
    QCoro::Task<> loadFavoritesFromCloudKit(const quint64& generation);
    void startFavoritesLoad();
    void publish(QList<LibraryItem> items);
    void setLoading(bool loading);
    void observeDeletions();
    QList<ManagedObject*> currentResults() const;

    const LibraryServices& services_;
    ManagedObjectContext& context_;
    LibraryItemsModel itemsModel_;
    LibrarySection selectedSection_;
    SortOption<LibraryItem> selectedSort_;
    bool isLoading_ = false;
    std::unique_ptr<FetchedResultsModel> fetchController_;
    // Raised by every listing and every new favourites load; a load of an older generation is stale.
    quint64 favoritesGeneration_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
