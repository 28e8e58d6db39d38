#pragma once

#include "PreviewManager.h"
#include "BrowserRoute.h"
#include "VistrelCatalogItem.h"
#include "VistrelRecord.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class CloudAsyncDatabase;

// The vistrels that resemble the one on a detail page: the caller's items and the results of keyword
// prefix queries on the public database, scored by shared keywords and title words, popularity and the
// caller's order, the best 30 published once when gathering ends. Releasing the model mid-load
// publishes nothing. Main thread.
class RelatedVistrelsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the detail page for its current vistrel.")
    // Each item {vistrelId, title, thumbnailId, previewId}.
    Q_PROPERTY(QVariantList items READ itemList NOTIFY finished)
    Q_PROPERTY(bool hasFinishedLoading READ hasFinishedLoading NOTIFY finished)
    // Where the promoted card's hover preview comes from; none: the shared one.
    Q_PROPERTY(PreviewManager* previewManager READ previewManager CONSTANT)

public:
    struct Environment {
        CloudAsyncDatabase* database = nullptr;
        // Puts the route in place of the current detail page.
        std::function<void(const BrowserRoute&)> replaceLast;
        PreviewManager* previews = nullptr;
    };

    struct RelatedCandidate {
        VistrelCatalogItem item;
        std::optional<VistrelRecord> record;
        std::optional<int> sourceIndex;
    };

    static constexpr int initialItemLimit = 80;
    static constexpr int searchTermLimit = 5;
    static constexpr int pageSize = 24;
    static constexpr int poolLimit = 120;
    static constexpr int shownLimit = 30;

    RelatedVistrelsViewModel(Environment environment, const VistrelRecord& vistrel,
                             const QList<VistrelCatalogItem>& initialItems, QObject* parent = nullptr);
    ~RelatedVistrelsViewModel() override;

    const VistrelRecord& vistrel() const { return vistrel_; }
    const QList<VistrelCatalogItem>& items() const { return items_; }
    bool hasFinishedLoading() const { return hasFinishedLoading_; }
    PreviewManager* previewManager() const { return environment_.previews; }
    const QList<VistrelCatalogItem>& initialItems() const { return initialItems_; }
    bool hasLoaded() const { return hasLoaded_; }

    // Only the first call does anything.
    Q_INVOKABLE void load();
    // The grid's tap: the item's detail page in place of this one.
    Q_INVOKABLE void openItem(const QString& vistrelId);
    void openItem(const VistrelCatalogItem& item);

    // Trimmed, lower-cased, without empty texts and repeats, in order.
    static QStringList normalizedKeywords(const QStringList& keywords);
    // The first five normalised keywords of two or more characters.
    static QStringList searchTerms(const VistrelRecord& vistrel);
    static QList<RelatedCandidate> initialCandidates(const QList<VistrelCatalogItem>& items);
    // The lower-cased words of three or more letters or digits.
    static QSet<QString> titleTokens(const QString& title);
    static double relatedScore(const RelatedCandidate& candidate, const VistrelRecord& vistrel);
    static QList<VistrelCatalogItem> rankedItems(const QList<RelatedCandidate>& candidates,
                                                 const VistrelRecord& vistrel);

signals:
    void finished();

private:
    QCoro::Task<> fetchRelated(const QStringList& keywords);
    // The tapped item's record from the public database, when its archive cannot be read.
    static QCoro::Task<> fetchAndOpen(const Environment& environment, const QString& name);
    void publish(const QList<VistrelCatalogItem>& items);
    QVariantList itemList() const;

    Environment environment_;
    VistrelRecord vistrel_;
    QList<VistrelCatalogItem> initialItems_;
    QList<VistrelCatalogItem> items_;
    bool hasFinishedLoading_ = false;
    bool hasLoaded_ = false;
    // Set when the model goes; the load checks it after every wait.
    std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
};
