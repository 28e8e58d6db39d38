/*
 * Sets up a signed-in cloud container and a library for the catalog tests, in an order that
 * matters: the container must exist before the record builder, the sign-in and the availability
 * check use it. It also writes catalogs into the embedded cloud database and reports the sizes of
 * the fetches made there. The catalog manager is created at first use, so a test can put its own
 * in place instead.
 */
#include "CatalogTest.h"

#include "CatalogPageRecord.h"
#include "CatalogRecord.h"
#include "ShelfSectionRecord.h"

// container_ is declared before cloud_, so its null initialiser runs first and can't overwrite a
// pointer set through the factory.
CatalogTest::CatalogTest()
    : cloud_(ScriptedCloudContainer::factory(path(QStringLiteral("cloud")), container_),
             ScriptedCloudContainer::noWait())
{
    // Called for its effect: container_ must be set before the next line dereferences it.
    cloud_.container();
    builder_ = std::make_unique<CloudFixtureBuilder>(container_->embedded());
    container_->signIn(QStringLiteral("_alice"));
    awaitTask(cloud_.checkAvailability(1));
    library_ = std::make_unique<Library>(dataStore(), &alerts_);
}

CatalogTest::~CatalogTest() = default;

CatalogManager& CatalogTest::manager()
{
    if (!manager_) {
        manager_ = std::make_unique<CatalogManager>(*library_, profiles_, cloud_, &alerts_, false);
    }
    return *manager_;
}

void CatalogTest::save(const QList<CloudRecord>& records)
{
    // Sends at most 400 records per call, and mid shortens the last slice: 500 pages and their
    // catalog make 501 records, sent as 400 and 101.
    for (qsizetype from = 0; from < records.size(); from += 400) {
        container_->embedded().modify(records.mid(from, 400), {}, CloudSavePolicy::allKeys);
    }
}

void CatalogTest::saveCatalog(const QList<std::pair<QString, QStringList>>& pages, const QStringList& leftOut)
{
    QList<CloudRecord> records;
    QList<CloudReference> pageReferences;
    QStringList savedSections;
    for (const auto& [pageName, sections] : pages) {
        CatalogPageRecord page(pageName);
        page.setIdentifier(pageName);
        page.setTitle(pageName);
        QList<CloudReference> sectionReferences;
        for (const QString& sectionName : sections) {
            sectionReferences.append(CloudReference{CloudRecordID{sectionName}});
            // A section listed by several pages is saved once. One that is left out keeps its
            // reference from the line above, which gives a page that points to a missing record.
            if (!leftOut.contains(sectionName) && !savedSections.contains(sectionName)) {
                ShelfSectionRecord section(sectionName);
                section.setIdentifier(sectionName);
                section.setTitle(QStringLiteral("Shelf ") + sectionName);
                section.setStyle(QStringLiteral("regular"));
                records.append(section.record());
                savedSections.append(sectionName);
            }
        }
        page.setSections(sectionReferences);
        if (!leftOut.contains(pageName)) {
            records.append(page.record());
        }
        pageReferences.append(CloudReference{page.recordID()});
    }
    CatalogRecord catalog(CatalogManager::activeCatalogRecordName());
    catalog.setIdentifier(CatalogManager::activeCatalogRecordName());
    // With no pages the catalog is still saved, with an empty reference list.
    catalog.setPages(pageReferences);
    records.append(catalog.record());
    save(records);
}

// Covers the operations recorded since the last clearOperations call and skips those that aren't
// fetches.
QList<int> CatalogTest::fetchSizes() const
{
    QList<int> sizes;
    for (const FaultInjectingCloudDatabase::Operation& operation : container_->faults().operations()) {
        if (operation.name == QLatin1String("fetch")) {
            sizes.append(operation.recordCount);
        }
    }
    return sizes;
}
