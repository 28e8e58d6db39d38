#pragma once

#include "SqliteCloudDatabase.h"

#include <QString>

// Fills an embedded public database with a catalog of benchmark size: vistrels named by UUIDs with the
// fields catalog vistrels hold, each referring to a Thumbnail record "<name>-thumbnail" with a distinct
// 4 KiB image, with a category, two colours, three keywords and a popularity score spread by index;
// profiles whose library and favourites hold 0 to 40 references each, drawn so that a few vistrels are
// very popular and most are not; and one "PeriodStats" record per day back from
// today. Saves in batches as the curator, each profile created for its own user. Deterministic per seed.
class BulkCloudSeeder {
public:
    struct Counts {
        int vistrels = 0;
        int profiles = 0;
        int periods = 0;
    };

    static constexpr int maximumReferences = 40;
    static constexpr int assetSize = 4096;
    // The most vistrels one period's statistics hold, to stay within a record's size.
    static constexpr int periodEntries = 2000;

    explicit BulkCloudSeeder(SqliteCloudDatabase& database, quint32 seed = 23);

    // Throws CloudError when a batch fails.
    void seed(const Counts& counts);

private:
    void saveInBatches(QList<CloudRecord>& records);
    // A vistrel index, small indexes far more often than large ones.
    int popularIndex(int vistrels);

    SqliteCloudDatabase& database_;
    quint32 seed_;
    quint64 state_;
};
