#pragma once

#include "FetchRequest.h"
#include "ManagedObject.h"

#include <QDateTime>

class CatalogPage;
class CatalogRecord;
class ManagedObjectContext;

// One copy of the public catalog; its pages in order, deleted with it.
class Catalog : public ManagedObject {
public:
    static QString entityName() { return QStringLiteral("Catalog"); }
    static FetchRequest fetchRequest() { return FetchRequest::of(entityName()); }

    std::optional<QString> identifier() const { return stringValue(QStringLiteral("identifier")); }
    void setIdentifier(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("identifier"), value);
    }
    std::optional<QDateTime> modificationDate() const
    {
        return dateValue(QStringLiteral("modificationDate"));
    }
    void setModificationDate(const std::optional<QDateTime>& value)
    {
        setDateValue(QStringLiteral("modificationDate"), value);
    }
    std::optional<QString> recordID() const { return stringValue(QStringLiteral("recordID")); }
    void setRecordID(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("recordID"), value);
    }
    QList<CatalogPage*> pages() const;
    void setPages(const QList<CatalogPage*>& value);

    // A new catalog in the context from its record.
    static Catalog* make(const CatalogRecord& record, ManagedObjectContext& context);
};
