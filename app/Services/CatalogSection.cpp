/*
 * Reads a section's linked pages, typed as CatalogPage, through the relationship name.
 */
#include "CatalogSection.h"

#include "CatalogPage.h"

QList<CatalogPage*> CatalogSection::pages() const
{
    return toManyAs<CatalogPage>(QStringLiteral("pages"));
}
