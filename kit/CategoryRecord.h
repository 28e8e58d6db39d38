#pragma once

#include "CKTypedModel.h"

// One category as the database stores it.
class CategoryRecord final : public CKTypedModel<CategoryRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("Category"); }

    struct Fields {
        static inline const RecordValue<QString> name{QStringLiteral("name"), QString()};
        static inline const RecordValue<QString> symbol{QStringLiteral("symbol"), QString()};
        static inline const RecordValue<QString> identifier{QStringLiteral("identifier"), QString()};
    };

    QList<const RecordField*> fields() const override
    {
        return {&Fields::name, &Fields::symbol, &Fields::identifier};
    }

    QString name() const { return get(Fields::name); }
    void setName(const QString& value) { set(Fields::name, value); }
    QString symbol() const { return get(Fields::symbol); }
    void setSymbol(const QString& value) { set(Fields::symbol, value); }
    QString identifier() const { return get(Fields::identifier); }
    void setIdentifier(const QString& value) { set(Fields::identifier, value); }
};
