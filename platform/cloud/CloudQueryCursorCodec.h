#pragma once

#include "CloudQuery.h"
#include "SqliteStatement.h"

#include <QByteArray>
#include <memory>

struct evp_mac_ctx_st;

// The opaque cursor of a query page: the query itself and the sort key of the last record handed out
// (keyset paging, so records added meanwhile neither repeat nor shift the pages), sealed with an
// HMAC-SHA256 under a secret of the database. A cursor of another database, or one that was changed,
// is invalidArguments.
class CloudQueryCursorCodec {
public:
    struct Position {
        QList<SqliteValue> sortValues; // one per sort descriptor
        QString recordName;            // the final tie-break
        // Which of the query's driving terms the first page read first (-1: none), so that the later
        // pages need not weigh them again.
        qint32 drivingTerm = -1;
    };

    explicit CloudQueryCursorCodec(QByteArray secret);

    CloudQueryCursor encode(const CloudQuery& query, const Position& position) const;
    std::pair<CloudQuery, Position> decode(const CloudQueryCursor& cursor) const;

private:
    QByteArray seal(const QByteArray& payload) const;

    struct KeyedMacDeleter {
        void operator()(evp_mac_ctx_st* context) const;
    };
    // Keyed once: setting up the digest and the key costs more than sealing a cursor. Only ever copied
    // from, so threads may share it.
    std::unique_ptr<evp_mac_ctx_st, KeyedMacDeleter> keyedMac_;
};
