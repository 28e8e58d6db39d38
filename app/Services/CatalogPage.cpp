/*
 * Follows a page's relationships by name and builds a stored page from a fetched record. make()
 * copies plain attributes only and leaves the catalog and sections unlinked.
 */
#include "CatalogPage.h"

#include "Catalog.h"
#include "CatalogPageRecord.h"
#include "CatalogSection.h"
#include "ManagedObjectContext.h"

Catalog* CatalogPage::catalog() const
{
    // The cast is unchecked, so this relationship must only hold Catalog objects.
    return static_cast<Catalog*>(toOne(QStringLiteral("catalog")));
}

QList<CatalogSection*> CatalogPage::sections() const
{
    return toManyAs<CatalogSection>(QStringLiteral("sections"));
}

void CatalogPage::setSections(const QList<CatalogSection*>& value)
{
    setToMany({value.begin(), value.end()}, QStringLiteral("sections"));
}

CatalogPage* CatalogPage::make(const CatalogPageRecord& record, ManagedObjectContext& context)
{
    auto* page = context.insert<CatalogPage>();
    page->setRecordID(record.recordID().recordName);
    page->setIdentifier(record.identifier());
    const QStringList interests = record.matchingInterests();
    // Interests "a" and "b" are stored as "a,b"; an empty list is stored as null, not as an empty
    // string.
    page->setMatchingInterests(
        interests.isEmpty() ? std::nullopt : std::optional<QString>(interests.join(QLatin1Char(','))));
    page->setTitle(record.title());
    page->setSymbol(record.symbol());
    page->setModificationDate(record.modificationDate());
    return page;
}
