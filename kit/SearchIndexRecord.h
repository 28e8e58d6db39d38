#pragma once

#include "CKTypedModel.h"

// One search keyword, the tokens it is found by, and how many vistrels carry it.
class SearchIndexRecord final : public CKTypedModel<SearchIndexRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("SearchIndex"); }

    struct Fields {
        static inline const RecordValue<QString> keyword{QStringLiteral("keyword"), QString()};
        static inline const RecordValue<QList<QString>> tokens{QStringLiteral("tokens"), {}};
        static inline const RecordValue<qint64> count{QStringLiteral("count"), 0};
    };

    QList<const RecordField*> fields() const override
    {
        return {&Fields::keyword, &Fields::tokens, &Fields::count};
    }

    QString keyword() const { return get(Fields::keyword); }
    void setKeyword(const QString& value) { set(Fields::keyword, value); }
    // A typed prefix is matched against the start of each token.
    QList<QString> tokens() const { return get(Fields::tokens); }
    void setTokens(const QList<QString>& value) { set(Fields::tokens, value); }
    // Suggestions are ordered by it, highest first.
    qint64 count() const { return get(Fields::count); }
    void setCount(qint64 value) { set(Fields::count, value); }
};
