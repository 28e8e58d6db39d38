#pragma once

#include "CKTypedModel.h"
#include "VistrelCatalogItem.h"

// One shelf of a catalog page: its vistrels, and a compact copy of them as catalog items. The
// record is named after its identifier.
class ShelfSectionRecord final : public CKTypedModel<ShelfSectionRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("ShelfSection"); }

    struct Fields {
        static inline const RecordValue<QString> identifier{QStringLiteral("identifier"), QString()};
        static inline const RecordValue<QString> title{QStringLiteral("title"), QString()};
        static inline const RecordValue<QString> style{QStringLiteral("style"), QString()};
        static inline const OptionalRecordValue<QString> detailRoute{QStringLiteral("detailRoute")};
        static inline const OptionalRecordValue<QString> detailTitle{QStringLiteral("detailTitle")};
        static inline const OptionalRecordValue<QByteArray> items{QStringLiteral("items")};
        static inline const RecordValue<QList<CloudReference>> vistrels{QStringLiteral("vistrels"), {}};
    };

    QList<const RecordField*> fields() const override
    {
        return {&Fields::identifier,  &Fields::title, &Fields::style,   &Fields::detailRoute,
                &Fields::detailTitle, &Fields::items, &Fields::vistrels};
    }

    QString identifier() const { return get(Fields::identifier); }
    void setIdentifier(const QString& value) { set(Fields::identifier, value); }
    QString title() const { return get(Fields::title); }
    void setTitle(const QString& value) { set(Fields::title, value); }
    // "hero", "regular" or "medium".
    QString style() const { return get(Fields::style); }
    void setStyle(const QString& value) { set(Fields::style, value); }
    // The browse route of the page that shows the whole shelf.
    std::optional<QString> detailRoute() const { return get(Fields::detailRoute); }
    void setDetailRoute(const std::optional<QString>& value) { set(Fields::detailRoute, value); }
    std::optional<QString> detailTitle() const { return get(Fields::detailTitle); }
    void setDetailTitle(const std::optional<QString>& value) { set(Fields::detailTitle, value); }
    // UTF-8 JSON array of catalog items.
    std::optional<QByteArray> items() const { return get(Fields::items); }
    void setItems(const std::optional<QByteArray>& value) { set(Fields::items, value); }
    // The same vistrels as the items, in the same order.
    QList<CloudReference> vistrels() const { return get(Fields::vistrels); }
    void setVistrels(const QList<CloudReference>& value) { set(Fields::vistrels, value); }

    // The decoded items; none when "items" is missing or not bytes. Throws DecodingError.
    QList<VistrelCatalogItem> catalogItems() const;
};
