#pragma once

#include "BrowseFilters.h"
#include "BrowseSectionQuery.h"
#include "TagBlocking.h"
#include "TrendingSource.h"
#include "VistrelRecord.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class CloudKitManager;

// What the Browse page needs of the application around it: the storage of its filters, the blocked tags, the
// cloud, the trending ranking, keyword suggestions, navigation and analytics. The shell hands its
// implementation to the page.
class BrowseEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("BrowseEnvironment is made by the application")
    // The shell's view of a record's looping preview clip (properties `manager`, `recordID`) and the
    // manager it plays from; the hovered card plays its clip through them. No view: no hover previews.
    Q_PROPERTY(QUrl previewPlayer READ previewPlayer CONSTANT)
    Q_PROPERTY(QObject* previewManager READ previewManager CONSTANT)

public:
    // How a route opens the page (BrowsePageModel::setup makes its first state of them); absent values
    // were not given.
    struct Arguments {
        std::optional<QString> searchQuery = {};
        std::optional<BrowseSectionQuery> sectionQuery = {};
        std::optional<QSet<VistrelCategory>> initialCategories = {};
        std::optional<BrowseSortOption> initialSortOption = {};
        std::optional<bool> persistsFilters = {};
    };

    using QObject::QObject;

    // Writes the six selections and answers what is stored then: the filters given, or when they could
    // not be written (the user told why) the ones that stayed.
    virtual BrowseFilters storeFilters(const BrowseFilters& filters) = 0;
    virtual TagBlocking tagBlocking() const = 0;
    virtual CloudKitManager& cloud() = 0;
    virtual TrendingSource& trending() = 0;
    // The keywords of the search index that begin with the prefix, most used first.
    virtual QCoro::Task<QStringList> searchSuggestions(const QString& prefix, int limit) = 0;
    // Pushes the detail pages of the records, the named one shown first, and records the page view.
    virtual void openDetailSequence(const QList<VistrelRecord>& records,
                                    const QString& selectedRecordName) = 0;
    // Opens the search results page for the text, in place of the shown one when asked.
    virtual void openSearch(const QString& query, bool replacingLast) = 0;
    // Records a search in the analytics.
    virtual void searched(const QString& term) = 0;

    QUrl previewPlayer() const { return previewPlayer_; }
    QObject* previewManager() const { return previewManager_; }
    void setPreviewPlayer(const QUrl& view, QObject* manager)
    {
        previewPlayer_ = view;
        previewManager_ = manager;
    }

private:
    QUrl previewPlayer_;
    QObject* previewManager_ = nullptr;
};
