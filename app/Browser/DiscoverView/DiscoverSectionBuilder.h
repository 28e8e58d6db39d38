#pragma once

#include "VistrelCatalogItem.h"
#include "VistrelRecord.h"
#include "VistrelSection.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// What one shelf section of the synced catalog gives the Discover page.
struct DiscoverShelfInput {
    std::optional<QString> recordID;
    std::optional<QString> identifier;
    QString title;
    std::optional<QString> detailRoute;
    std::optional<QString> style;
    QList<VistrelCatalogItem> items;
};

// One catalog page: the interests it is meant for and its shelves in order.
struct DiscoverPageInput {
    std::optional<QString> identifier;
    std::optional<QString> matchingInterests;
    QList<DiscoverShelfInput> shelves;
};

// The shelves and the hero of the page, as they are published.
struct DiscoverSections {
    QList<VistrelSection> sections;
    QHash<QString, QString> sectionToRouteMap;
    QList<VistrelCatalogItem> heroCatalogItems;
    std::optional<QString> heroEyebrowTitle;
};

// The Discover page's rebuild over plain values: the pages that suit the user's interests, blocked tags
// hidden, shelves ordered with the trending shelf first and the newest last, the hero taken from the
// leading shelf, every vistrel shown once, shelves capped and the short ones dropped.
class DiscoverSectionBuilder {
public:
    using RecordLookup = std::function<std::optional<VistrelRecord>(const VistrelCatalogItem&)>;

    static constexpr int minimumVisibleSectionItemCount = 10;
    static constexpr int heroItemLimit = 10;
    static inline const QString interestPagePrefix = QStringLiteral("discover_interest_");
    static inline const QString trendingIdentifier = QStringLiteral("discover_trending");
    static inline const QString newestIdentifier = QStringLiteral("discover_new");

    // The interest raw strings a page is meant for; empty: for everybody.
    static QSet<QString> pageInterests(const DiscoverPageInput& page);
    static bool isPageShown(const DiscoverPageInput& page, const QSet<QString>& userInterests);
    // "record:…", "identifier:…", "route:…" or "section:<title>|<first three ids>|<count>".
    static QString sectionKey(const DiscoverShelfInput& shelf, const QList<VistrelCatalogItem>& cards);
    // 0 for the trending shelf, 2 for the newest, 1 for every other.
    static int sortPriority(const std::optional<QString>& identifier);
    static int cardCap(const std::optional<QString>& identifier);
    // `blockedTags` lower-cased, empty when blocking is off.
    static DiscoverSections build(const QList<DiscoverPageInput>& pages, const QSet<QString>& userInterests,
                                  const QSet<QString>& blockedTags, const RecordLookup& record);
};
