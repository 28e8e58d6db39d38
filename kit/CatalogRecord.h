#pragma once

#include "CKTypedModel.h"

// The root of the public catalog: its pages in display order.
class CatalogRecord final : public CKTypedModel<CatalogRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("Catalog"); }

    struct Fields {
        static inline const RecordValue<QList<CloudReference>> pages{QStringLiteral("pages"), {}};
        static inline const RecordValue<QString> identifier{QStringLiteral("identifier"), QString()};
    };

    QList<const RecordField*> fields() const override { return {&Fields::pages, &Fields::identifier}; }

    // "CatalogPage" records.
    QList<CloudReference> pages() const { return get(Fields::pages); }
    void setPages(const QList<CloudReference>& value) { set(Fields::pages, value); }
    QString identifier() const { return get(Fields::identifier); }
    void setIdentifier(const QString& value) { set(Fields::identifier, value); }
};
