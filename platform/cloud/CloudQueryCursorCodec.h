#pragma once

#include "CloudQuery.h"
#include "SqliteStatement.h"

#include <QByteArray>

// The opaque cursor of a query page: the query itself and the sort key of the last record handed out
// (keyset paging, so records added meanwhile neither repeat nor shift the pages), sealed with an
// HMAC-SHA256 under a secret of the database. A cursor of another database, or one that was changed,
// is invalidArguments.
class CloudQueryCursorCodec {
public:
    struct Position {
        QList<SqliteValue> sortValues; // one per sort descriptor
        QString recordName;            // the final tie-break
    };

    explicit CloudQueryCursorCodec(QByteArray secret);

    CloudQueryCursor encode(const CloudQuery& query, const Position& position) const;
    std::pair<CloudQuery, Position> decode(const CloudQueryCursor& cursor) const;

private:
    QByteArray seal(const QByteArray& payload) const;

    QByteArray secret_;
};
