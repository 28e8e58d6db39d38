#pragma once

#include "CatalogPageRecord.h"
#include "CatalogRecord.h"
#include "ShelfSectionRecord.h"

#include <QHash>
#include <QList>

// The active catalog as fetched: its record and the referenced pages and sections by record ID.
struct FetchedCatalogData {
    CatalogRecord catalog;
    QHash<CloudRecordID, CatalogPageRecord> pages;
    QHash<CloudRecordID, ShelfSectionRecord> sections;
};

struct PageStructure {
    CatalogPageRecord pageRecord;
    QList<ShelfSectionRecord> sectionRecords; // in the page's order; a shared section under each page
};

// The validated catalog in the order of the catalog's page references.
struct CatalogStructure {
    QList<PageStructure> pages;
};
