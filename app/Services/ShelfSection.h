#pragma once

#include "CatalogSection.h"

#include "VistrelCatalogItem.h"

#include <QDateTime>

class ManagedObjectContext;
class ShelfSectionRecord;

// A shelf of a catalog page, with its catalog items kept as JSON and decoded once.
class ShelfSection : public CatalogSection {
public:
    static QString entityName() { return QStringLiteral("ShelfSection"); }

    std::optional<QString> detailRoute() const { return stringValue(QStringLiteral("detailRoute")); }
    void setDetailRoute(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("detailRoute"), value);
    }
    std::optional<QString> detailTitle() const { return stringValue(QStringLiteral("detailTitle")); }
    void setDetailTitle(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("detailTitle"), value);
    }
    std::optional<QByteArray> items() const { return dataValue(QStringLiteral("items")); }
    void setItems(const std::optional<QByteArray>& value) { setDataValue(QStringLiteral("items"), value); }
    std::optional<QString> style() const { return stringValue(QStringLiteral("style")); }
    void setStyle(const std::optional<QString>& value) { setStringValue(QStringLiteral("style"), value); }
    std::optional<QString> title() const { return stringValue(QStringLiteral("title")); }
    void setTitle(const std::optional<QString>& value) { setStringValue(QStringLiteral("title"), value); }
    static ShelfSection* make(const ShelfSectionRecord& record, ManagedObjectContext& context);

    // The decoded items, without those that do not decode; nothing when absent or not a JSON array.
    // Each failure is logged once.
    std::optional<QList<VistrelCatalogItem>> vistrelCatalogItems();
    // Nothing or an empty list clears `items`.
    void setVistrelCatalogItems(const std::optional<QList<VistrelCatalogItem>>& items);
    void resetDecodedItems();

protected:
    void awakeFromInsert() override { resetDecodedItems(); }
    void awakeFromFetch() override { resetDecodedItems(); }
    void prepareForDeletion() override { resetDecodedItems(); }

private:
    std::optional<QList<VistrelCatalogItem>> decodedVistrelCatalogItems_;
    bool hasAttemptedDecode_ = false;
};
