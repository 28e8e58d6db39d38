#pragma once

#include "CKTypedModel.h"

// A named, ordered list of vistrels.
class CuratedListRecord final : public CKTypedModel<CuratedListRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("CuratedList"); }

    struct Fields {
        static inline const RecordValue<QString> identifier{QStringLiteral("identifier"), QString()};
        static inline const RecordValue<QString> title{QStringLiteral("title"), QString()};
        static inline const RecordValue<QList<CloudReference>> vistrels{QStringLiteral("vistrels"), {}};
    };

    QList<const RecordField*> fields() const override
    {
        return {&Fields::identifier, &Fields::title, &Fields::vistrels};
    }

    QString identifier() const { return get(Fields::identifier); }
    void setIdentifier(const QString& value) { set(Fields::identifier, value); }
    QString title() const { return get(Fields::title); }
    void setTitle(const QString& value) { set(Fields::title, value); }
    QList<CloudReference> vistrels() const { return get(Fields::vistrels); }
    void setVistrels(const QList<CloudReference>& value) { set(Fields::vistrels, value); }
};
