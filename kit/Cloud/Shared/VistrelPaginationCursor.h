#pragma once

#include "CloudQuery.h"
#include "VistrelRecord.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <variant>

// Where a page of the filtered catalog query ended. Callers only hand back what a page returned;
// it lives in memory only.
class VistrelPaginationCursor {
private:
    friend class CatalogService;

    // The state of a merged keyword search between pages.
    struct MergedKeywordPaginationState {
        QStringList prefixes;
        QHash<QString, CloudQueryCursor> cursorsByPrefix;
        // The last record each prefix with more records delivered: its next records sort after it.
        QHash<QString, VistrelRecord> frontierByPrefix;
        QHash<QString, VistrelRecord> bufferedRecordsByID;
        QSet<QString> emittedRecordIDs;
    };

    using Storage = std::variant<CloudQueryCursor, MergedKeywordPaginationState>;

    explicit VistrelPaginationCursor(Storage storage) : storage(std::move(storage)) {}

    Storage storage;
};
