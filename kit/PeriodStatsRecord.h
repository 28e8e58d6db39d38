#pragma once

#include "CKTypedModel.h"
#include "CompressionError.h"
#include "VistrelStats.h"

#include <QHash>

// The statistics of one period: a map from vistrel record name to its counts, stored as JSON in a
// raw DEFLATE stream. The record is named "period-" and the period's identifier.
class PeriodStatsRecord final : public CKTypedModel<PeriodStatsRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("PeriodStats"); }
    // Decompression stops with an error beyond this many bytes.
    static constexpr qsizetype maximumPayloadSize = 64 * 1024 * 1024;

    struct Fields {
        static inline const OptionalRecordValue<QByteArray> data{QStringLiteral("data")};
    };

    QList<const RecordField*> fields() const override { return {&Fields::data}; }

    std::optional<QByteArray> data() const { return get(Fields::data); }
    void setData(const std::optional<QByteArray>& value) { set(Fields::data, value); }

    // The record name without its "period-" prefix.
    QString periodIdentifier() const;

    // The empty map when "data" is missing or not bytes. Throws CompressionError or DecodingError.
    QHash<QString, VistrelStats> stats() const;
    // Leaves the record unchanged when it throws.
    void setStats(const QHash<QString, VistrelStats>& stats);

    // Raw DEFLATE (RFC 1951, no header or checksum). Throws CompressionError.
    static QByteArray compress(const QByteArray& data);
    // Inflates the whole stream; a stream that is cut, followed by other bytes, or larger than
    // maximumPayloadSize throws CompressionError.
    static QByteArray decompress(const QByteArray& data);
};
