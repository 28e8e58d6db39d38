#pragma once

#include "CKTypedModel.h"

// One page of the catalog: its shelf sections in display order.
class CatalogPageRecord final : public CKTypedModel<CatalogPageRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("CatalogPage"); }

    struct Fields {
        static inline const RecordValue<QString> identifier{QStringLiteral("identifier"), QString()};
        static inline const RecordValue<QList<CloudReference>> sections{QStringLiteral("sections"), {}};
        static inline const RecordValue<QString> title{QStringLiteral("title"), QString()};
        static inline const RecordValue<QString> symbol{QStringLiteral("symbol"), QString()};
        static inline const RecordValue<QString> localizedTitleKey{QStringLiteral("localizedTitleKey"),
                                                                   QString()};
        static inline const RecordValue<QList<QString>> matchingInterests{QStringLiteral("matchingInterests"),
                                                                          {}};
    };

    QList<const RecordField*> fields() const override
    {
        return {&Fields::identifier, &Fields::sections,          &Fields::title,
                &Fields::symbol,     &Fields::localizedTitleKey, &Fields::matchingInterests};
    }

    QString identifier() const { return get(Fields::identifier); }
    void setIdentifier(const QString& value) { set(Fields::identifier, value); }
    // "ShelfSection" records.
    QList<CloudReference> sections() const { return get(Fields::sections); }
    void setSections(const QList<CloudReference>& value) { set(Fields::sections, value); }
    QString title() const { return get(Fields::title); }
    void setTitle(const QString& value) { set(Fields::title, value); }
    QString symbol() const { return get(Fields::symbol); }
    void setSymbol(const QString& value) { set(Fields::symbol, value); }
    QString localizedTitleKey() const { return get(Fields::localizedTitleKey); }
    void setLocalizedTitleKey(const QString& value) { set(Fields::localizedTitleKey, value); }
    // Raw `VistrelInterest` strings the page is meant for.
    QList<QString> matchingInterests() const { return get(Fields::matchingInterests); }
    void setMatchingInterests(const QList<QString>& value) { set(Fields::matchingInterests, value); }
};
