/*
 * Carries the reason a catalog sync failed, with the record names concerned, as an Error whose
 * code and text both come from the case.
 */
#pragma once

#include "Error.h"

#include <QStringList>

class CatalogSyncError : public Error {
public:
    enum class Case {
        /* code() returns these numbers, running from 1 to 9, so inserting or reordering a case
           changes the codes of those after it. */
        missingPageRecords = 1,
        missingSectionRecords,
        missingPageRecord,
        missingSectionRecord,
        catalogNotFound,
        catalogHasNoPages,
        emptyPagesAfterBuild,
        noChangesDetected,
        failedToCreateCatalog,
    };

    explicit CatalogSyncError(Case errorCase, QStringList recordNames = {})
        : case_(errorCase), recordNames_(std::move(recordNames))
    {
    }

    Case errorCase() const { return case_; }
    QStringList recordNames() const { return recordNames_; }
    int code() const override { return int(case_); }
    QString typeName() const override { return QStringLiteral("CatalogSyncError"); }
    QString localizedDescription() const override;
    QString description() const override { return localizedDescription(); }

private:
    Case case_;
    QStringList recordNames_;
};
