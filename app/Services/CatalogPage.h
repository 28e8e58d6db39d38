/*
 * Gives typed access to a stored catalog page whose values live in the ManagedObject base under
 * string keys. The class has no data members of its own, so each getter and its setter must use
 * the same key. Scalar accessors are inline, while those for relationships are defined in the
 * source file, where the related types are complete.
 */
#pragma once

#include "FetchRequest.h"
#include "ManagedObject.h"

#include <QDateTime>

class Catalog;
class CatalogPageRecord;
class CatalogSection;
class ManagedObjectContext;

// One page of a catalog; its sections in order, deleted with it.
class CatalogPage : public ManagedObject {
public:
    // Also names the entity that fetchRequest() asks for, so both change together.
    static QString entityName() { return QStringLiteral("CatalogPage"); }
    static FetchRequest fetchRequest() { return FetchRequest::of(entityName()); }

    std::optional<QString> identifier() const { return stringValue(QStringLiteral("identifier")); }
    void setIdentifier(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("identifier"), value);
    }
    // One comma-joined string as written by make(), null when the record lists no interests.
    std::optional<QString> matchingInterests() const
    {
        return stringValue(QStringLiteral("matchingInterests"));
    }
    void setMatchingInterests(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("matchingInterests"), value);
    }
    std::optional<QDateTime> modificationDate() const
    {
        return dateValue(QStringLiteral("modificationDate"));
    }
    void setModificationDate(const std::optional<QDateTime>& value)
    {
        setDateValue(QStringLiteral("modificationDate"), value);
    }
    // make() stores just the record name here, not the whole record identifier.
    std::optional<QString> recordID() const { return stringValue(QStringLiteral("recordID")); }
    void setRecordID(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("recordID"), value);
    }
    std::optional<QString> symbol() const { return stringValue(QStringLiteral("symbol")); }
    void setSymbol(const std::optional<QString>& value) { setStringValue(QStringLiteral("symbol"), value); }
    std::optional<QString> title() const { return stringValue(QStringLiteral("title")); }
    void setTitle(const std::optional<QString>& value) { setStringValue(QStringLiteral("title"), value); }
    Catalog* catalog() const;
    QList<CatalogSection*> sections() const;
    void setSections(const QList<CatalogSection*>& value);

    // Inserts the new page into the context but does not save it.
    static CatalogPage* make(const CatalogPageRecord& record, ManagedObjectContext& context);
};
