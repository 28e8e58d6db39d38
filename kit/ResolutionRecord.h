#pragma once

#include "CKTypedModel.h"

// One resolution tier offered by the catalog.
class ResolutionRecord final : public CKTypedModel<ResolutionRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("Resolution"); }

    struct Fields {
        static inline const RecordValue<QString> name{QStringLiteral("name"), QString()};
        static inline const RecordValue<QString> symbol{QStringLiteral("symbol"), QString()};
        static inline const RecordValue<QString> identifier{QStringLiteral("identifier"), QString()};
        static inline const RecordValue<qint64> minWidth{QStringLiteral("minWidth"), 0};
        static inline const RecordValue<qint64> minHeight{QStringLiteral("minHeight"), 0};
        static inline const RecordValue<qint64> displayOrder{QStringLiteral("displayOrder"), 0};
    };

    QList<const RecordField*> fields() const override
    {
        return {&Fields::name,     &Fields::symbol,    &Fields::identifier,
                &Fields::minWidth, &Fields::minHeight, &Fields::displayOrder};
    }

    QString name() const { return get(Fields::name); }
    void setName(const QString& value) { set(Fields::name, value); }
    QString symbol() const { return get(Fields::symbol); }
    void setSymbol(const QString& value) { set(Fields::symbol, value); }
    QString identifier() const { return get(Fields::identifier); }
    void setIdentifier(const QString& value) { set(Fields::identifier, value); }
    qint64 minWidth() const { return get(Fields::minWidth); }
    void setMinWidth(qint64 value) { set(Fields::minWidth, value); }
    qint64 minHeight() const { return get(Fields::minHeight); }
    void setMinHeight(qint64 value) { set(Fields::minHeight, value); }
    qint64 displayOrder() const { return get(Fields::displayOrder); }
    void setDisplayOrder(qint64 value) { set(Fields::displayOrder, value); }
};
