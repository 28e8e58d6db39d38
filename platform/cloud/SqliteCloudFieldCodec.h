#pragma once

#include "CloudValue.h"
#include "SqliteStatement.h"

#include <QList>
#include <functional>
#include <span>

// How a field value is stored in the `fields` table: a single value is one row at position -1; a list is
// a header row at position -1 and one row per element from position 0, each typed by its `kind`, so that
// predicates on list elements use the same index as those on single values.
class SqliteCloudFieldCodec {
public:
    enum Kind : int {
        string = 1,
        int64 = 2,
        real = 3,
        bytes = 4,
        date = 5,
        reference = 6,
        asset = 7,
        location = 8,
        listOffset = 100, // a list of kind k has the header kind listOffset + k
    };

    struct Row {
        qint64 position = -1;
        int kind = 0;
        SqliteValue value;
        SqliteValue extra;
    };

    // The rows of `value`. `assetDigest` gives the content digest of an asset already in the asset store.
    // Values that cannot be stored faithfully (NaN, invalid dates, bad zone names) are invalidArguments.
    static QList<Row> encode(const CloudValue& value,
                             const std::function<QString(const CloudAsset&)>& assetDigest);
    // The value of one field's rows (header first, elements in order), taking their texts. An asset
    // decodes to a stored-asset placeholder (see storedAsset()). An unknown kind is incompatibleVersion, a
    // malformed row internalError.
    static CloudValue decode(std::span<Row> rows, const QString& key);

    // For a comparison with the single value `value`: the stored kinds it can match and its stored form.
    // Values that cannot be compared (assets, locations, lists) are invalidArguments.
    static QList<int> comparableKinds(const CloudValue& value);
    static SqliteValue comparable(const CloudValue& value);

    // A stored asset stands in a decoded record as a placeholder until it is copied out for the caller.
    static CloudAsset storedAssetPlaceholder(const QString& digest, const QString& suffix);
    // The digest and suffix of a placeholder; false for any other asset.
    static bool parseStoredAssetPlaceholder(const CloudAsset& asset, QString* digest, QString* suffix);

    // Zone names go into stored references as "zone:name", so they are restricted to [A-Za-z0-9_.-]+.
    static bool isValidZoneName(const QString& zoneName);
    static SqliteValue referenceText(const CloudRecordID& recordID);
};
