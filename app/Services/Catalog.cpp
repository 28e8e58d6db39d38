#include "Catalog.h"

#include "CatalogPage.h"
#include "CatalogRecord.h"
#include "ManagedObjectContext.h"

QList<CatalogPage*> Catalog::pages() const
{
    return toManyAs<CatalogPage>(QStringLiteral("pages"));
}

void Catalog::setPages(const QList<CatalogPage*>& value)
{
    setToMany({value.begin(), value.end()}, QStringLiteral("pages"));
}

Catalog* Catalog::make(const CatalogRecord& record, ManagedObjectContext& context)
{
    auto* catalog = context.insert<Catalog>();
    catalog->setRecordID(record.recordID().recordName);
    catalog->setIdentifier(record.identifier());
    catalog->setModificationDate(record.modificationDate());
    return catalog;
}
