#include "ShelfSection.h"

#include "AppLogger.h"
#include "DecodingError.h"
#include "ManagedObjectContext.h"
#include "ShelfSectionRecord.h"

#include <QJsonArray>
#include <QJsonDocument>

ShelfSection* ShelfSection::make(const ShelfSectionRecord& record, ManagedObjectContext& context)
{
    auto* section = context.insert<ShelfSection>();
    section->setRecordID(record.recordID().recordName);
    section->setIdentifier(record.identifier());
    section->setTitle(record.title());
    section->setModificationDate(record.modificationDate());
    section->setStyle(record.style());
    section->setItems(record.items());
    section->setDetailRoute(record.detailRoute());
    section->setDetailTitle(record.detailTitle());
    return section;
}

void ShelfSection::resetDecodedItems()
{
    decodedVistrelCatalogItems_.reset();
    hasAttemptedDecode_ = false;
}

std::optional<QList<VistrelCatalogItem>> ShelfSection::vistrelCatalogItems()
{
    if (hasAttemptedDecode_) {
        return decodedVistrelCatalogItems_;
    }
    hasAttemptedDecode_ = true;
    decodedVistrelCatalogItems_.reset();
    const std::optional<QByteArray> data = items();
    if (!data) {
        return std::nullopt;
    }
    // Standard output belongs to the tools' answers; the decode failures are log lines.
    const auto report = [this](const Error& error) {
        AppLogger::error(QStringLiteral("Error decoding vistrelCatalogItems for ShelfSection %1: %2")
                             .arg(identifier().value_or(QStringLiteral("Unknown ID")), error.description()));
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        report(DecodingError(DecodingError::Kind::dataCorrupted, {},
                             parseError.error != QJsonParseError::NoError
                                 ? parseError.errorString()
                                 : QStringLiteral("Expected an array of catalog items.")));
        return std::nullopt;
    }
    // An item that does not decode is left out; the others stay on the shelf.
    QList<VistrelCatalogItem> decoded;
    const QJsonArray array = document.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
        try {
            decoded.append(VistrelCatalogItem::fromJson(array[i], QStringLiteral("[%1]").arg(i)));
        } catch (const Error& error) {
            report(error);
        }
    }
    decodedVistrelCatalogItems_ = decoded;
    return decodedVistrelCatalogItems_;
}

void ShelfSection::setVistrelCatalogItems(const std::optional<QList<VistrelCatalogItem>>& newItems)
{
    hasAttemptedDecode_ = true;
    decodedVistrelCatalogItems_.reset();
    if (!newItems || newItems->isEmpty()) {
        setItems(std::nullopt);
        return;
    }
    QJsonArray array;
    for (const VistrelCatalogItem& item : *newItems) {
        array.append(item.toJson());
    }
    setItems(QJsonDocument(array).toJson(QJsonDocument::Compact));
    decodedVistrelCatalogItems_ = newItems;
}
