#pragma once

#include "CKTypedModel.h"
#include "CompressionError.h"
#include "VistrelStats.h"

#include <QHash>

// The statistics of one period: a map from vistrel record name to its counts, stored as JSON in a
// raw DEFLATE stream. The record is named "period-" and the period's identifier. A stream too large for
// a record's field data goes to the asset "dataFile" instead of "data".
class PeriodStatsRecord final : public CKTypedModel<PeriodStatsRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("PeriodStats"); }
    // Decompression stops with an error beyond this many bytes.
    static constexpr qsizetype maximumPayloadSize = 64 * 1024 * 1024;
    // Streams up to this size stay in "data", under the 1 MiB of field data a record may hold.
    static constexpr qsizetype maximumInlineSize = 768 * 1024;

    struct Fields {
        static inline const OptionalRecordValue<QByteArray> data{QStringLiteral("data")};
        static inline const OptionalRecordValue<CloudAsset> dataFile{QStringLiteral("dataFile")};
    };

    QList<const RecordField*> fields() const override { return {&Fields::data, &Fields::dataFile}; }

    std::optional<QByteArray> data() const { return get(Fields::data); }
    void setData(const std::optional<QByteArray>& value) { set(Fields::data, value); }
    std::optional<CloudAsset> dataFile() const { return get(Fields::dataFile); }
    void setDataFile(const std::optional<CloudAsset>& value) { set(Fields::dataFile, value); }

    // The record name without its "period-" prefix.
    QString periodIdentifier() const;

    // From "data", else from the file of "dataFile"; the empty map when neither holds a payload. Throws
    // CompressionError (also for a file that cannot be read) or DecodingError.
    QHash<QString, VistrelStats> stats() const;
    // Sets "data" and clears "dataFile", or for a large stream writes it to a new file in `spillFolder`
    // (the asset store's temporary folder when empty) and sets "dataFile" alone; the caller removes
    // that file once the record is saved. Leaves the record unchanged when it throws.
    void setStats(const QHash<QString, VistrelStats>& stats, const QString& spillFolder = {});

    // Raw DEFLATE (RFC 1951, no header or checksum). Throws CompressionError. The output is not held
    // to the input's size, so an empty map and incompressible input are stored too, and a stream is
    // read whole (up to the cap) rather than cut at four times its size: a cut payload would lose stats.
    static QByteArray compress(const QByteArray& data);
    // Inflates the whole stream; a stream that is cut, followed by other bytes, or larger than
    // maximumPayloadSize throws CompressionError.
    static QByteArray decompress(const QByteArray& data);

private:
    // The stream in the file of "dataFile", or nothing without one.
    std::optional<QByteArray> readDataFile() const;
};
