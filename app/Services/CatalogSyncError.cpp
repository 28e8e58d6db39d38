/*
 * Builds the English text of a catalog sync failure from its case, and adds the stored record
 * names to the four missing-record cases.
 */
#include "CatalogSyncError.h"

QString CatalogSyncError::localizedDescription() const
{
    // Names "a" and "b" give "a, b"; an empty list leaves the message ending after its colon.
    const QString names = recordNames_.join(QStringLiteral(", "));
    switch (case_) {
    case Case::missingPageRecords:
        return QStringLiteral("Missing page records: ") + names;
    case Case::missingSectionRecords:
        return QStringLiteral("Missing section records: ") + names;
    case Case::missingPageRecord:
        return QStringLiteral("Missing page record: ") + names;
    case Case::missingSectionRecord:
        return QStringLiteral("Missing section record: ") + names;
    case Case::catalogNotFound:
        return QStringLiteral("Catalog record not found");
    case Case::catalogHasNoPages:
        return QStringLiteral("Catalog record has no pages");
    case Case::emptyPagesAfterBuild:
        return QStringLiteral("Catalog has no pages after building structure");
    case Case::noChangesDetected:
        return QStringLiteral("No changes detected in Core Data context");
    case Case::failedToCreateCatalog:
        return QStringLiteral("Failed to create catalog after save");
    }
    // Reached when case_ holds no listed enumerator; the text is then empty.
    return {};
}
