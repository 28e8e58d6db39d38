/*
 * Turns catalog pages into the published shelves and hero in two passes. The first filters pages
 * and cards, gives each shelf a key and drops repeated keys; the shelves are then sorted, because
 * the leading one supplies the hero. The second pass removes cards already used, then caps each
 * shelf and drops short ones. The order matters: the hero claims its cards before any shelf does.
 */
#include "DiscoverSectionBuilder.h"

#include "TagBlocking.h"
#include "VistrelInterest.h"

#include <algorithm>

QSet<QString> DiscoverSectionBuilder::pageInterests(const DiscoverPageInput& page)
{
    QSet<QString> interests;
    // A non-empty list decides alone, even if it holds only commas and blanks: " , " gives an
    // empty set, and the identifier is not consulted.
    if (page.matchingInterests && !page.matchingInterests->isEmpty()) {
        for (const QString& piece : page.matchingInterests->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString trimmed = piece.trimmed();
            if (!trimmed.isEmpty()) {
                interests.insert(trimmed);
            }
        }
        return interests;
    }
    if (page.identifier && page.identifier->startsWith(interestPagePrefix)) {
        const QString rest = page.identifier->mid(interestPagePrefix.size());
        for (VistrelInterest interest : EnumerationCases<VistrelInterest>::values) {
            // The identifier carries the interest without hyphens, so a raw value "a-b" matches
            // the suffix "ab", and the hyphenated form is what goes in the set. An unknown suffix
            // leaves the set empty, so the page is shown to everybody.
            if (QString(toRaw(interest)).remove(QLatin1Char('-')) == rest) {
                interests.insert(toRaw(interest));
            }
        }
    }
    return interests;
}

bool DiscoverSectionBuilder::isPageShown(const DiscoverPageInput& page, const QSet<QString>& userInterests)
{
    const QSet<QString> interests = pageInterests(page);
    return interests.isEmpty() || interests.intersects(userInterests);
}

QString DiscoverSectionBuilder::sectionKey(const DiscoverShelfInput& shelf,
                                           const QList<VistrelCatalogItem>& cards)
{
    if (shelf.recordID && !shelf.recordID->isEmpty()) {
        return QStringLiteral("record:") + *shelf.recordID;
    }
    if (shelf.identifier && !shelf.identifier->isEmpty()) {
        return QStringLiteral("identifier:") + *shelf.identifier;
    }
    if (shelf.detailRoute && !shelf.detailRoute->isEmpty()) {
        return QStringLiteral("route:") + *shelf.detailRoute;
    }
    // Last resort for a shelf without any id: title "New" with cards a, b, c, d gives
    // "section:New|a,b,c|4". build() passes the cards left after blocking, so this key can change
    // with the blocked tags.
    QStringList first;
    for (const VistrelCatalogItem& card : cards.mid(0, 3)) {
        first.append(card.vistrelId);
    }
    return QStringLiteral("section:") + shelf.title + QLatin1Char('|') + first.join(QLatin1Char(',')) +
           QLatin1Char('|') + QString::number(cards.size());
}

int DiscoverSectionBuilder::sortPriority(const std::optional<QString>& identifier)
{
    // A missing identifier equals neither constant and so gets the middle priority.
    if (identifier == trendingIdentifier) {
        return 0;
    }
    return identifier == newestIdentifier ? 2 : 1;
}

int DiscoverSectionBuilder::cardCap(const std::optional<QString>& identifier)
{
    return identifier == newestIdentifier ? 30 : 20;
}

DiscoverSections DiscoverSectionBuilder::build(const QList<DiscoverPageInput>& pages,
                                               const QSet<QString>& userInterests,
                                               const QSet<QString>& blockedTags, const RecordLookup& record)
{
    // Browse hides by the same rule, so that one setting hides the same cards on every page.
    const TagBlocking blocking(true, blockedTags);
    DiscoverSections result;
    QList<VistrelSection> shelves;
    QSet<QString> seenKeys;
    for (const DiscoverPageInput& page : pages) {
        if (!isPageShown(page, userInterests)) {
            continue;
        }
        for (const DiscoverShelfInput& shelf : page.shelves) {
            QList<VistrelCatalogItem> cards;
            for (const VistrelCatalogItem& card : shelf.items) {
                // The record is looked up only when blocking is active. A card without a record
                // cannot be judged and stays.
                const std::optional<VistrelRecord> shown = blocking.isActive() ? record(card) : std::nullopt;
                if (!shown || blocking.allows(*shown)) {
                    cards.append(card);
                }
            }
            // Tested before the key is claimed, so an emptied shelf does not keep out a later one
            // with the same key.
            if (cards.isEmpty()) {
                continue;
            }
            const QString key = sectionKey(shelf, cards);
            // The first shelf with a key wins; a later one is dropped whole, and its cards are not
            // merged.
            if (seenKeys.contains(key)) {
                continue;
            }
            seenKeys.insert(key);
            VistrelSection section;
            section.id = key;
            section.identifier =
                shelf.identifier && !shelf.identifier->isEmpty() ? shelf.identifier : std::nullopt;
            section.title = shelf.title;
            section.items = cards;
            section.query = shelf.detailRoute.value_or(QString());
            section.style = shelf.style.value_or(QStringLiteral("regular"));
            shelves.append(section);
            if (shelf.detailRoute) {
                result.sectionToRouteMap.insert(key, *shelf.detailRoute);
            }
        }
    }
    // Stable, so shelves of equal priority keep the order of the pages.
    std::stable_sort(shelves.begin(), shelves.end(),
                     [](const VistrelSection& left, const VistrelSection& right) {
                         return sortPriority(left.identifier) < sortPriority(right.identifier);
                     });

    QSet<QString> seen;
    if (!shelves.isEmpty()) {
        for (const VistrelCatalogItem& card : shelves.first().items) {
            if (result.heroCatalogItems.size() >= heroItemLimit) {
                break;
            }
            // Hero ids go into the set that the shelves are checked against, so a hero card does
            // not appear again below, not even in its own shelf.
            if (!seen.contains(card.vistrelId)) {
                seen.insert(card.vistrelId);
                result.heroCatalogItems.append(card);
            }
        }
    }
    for (VistrelSection section : shelves) {
        QList<VistrelCatalogItem> kept;
        for (const VistrelCatalogItem& card : section.items) {
            if (!seen.contains(card.vistrelId)) {
                seen.insert(card.vistrelId);
                kept.append(card);
            }
        }
        // Capped after duplicates are removed, so repeats do not use up places. A leading shelf of
        // 25 distinct cards gives 10 to the hero and keeps 15; one of 18 keeps 8 and is dropped.
        section.items = kept.mid(0, cardCap(section.identifier));
        if (section.items.size() >= minimumVisibleSectionItemCount) {
            result.sections.append(section);
        }
    }
    if (!result.heroCatalogItems.isEmpty()) {
        // The loop above worked on copies, so the title is available even if the leading shelf was
        // dropped. A non-empty hero implies that there is a first shelf.
        result.heroEyebrowTitle = shelves.first().title;
    }
    return result;
}
