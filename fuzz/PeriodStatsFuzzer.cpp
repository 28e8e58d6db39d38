// The period statistics payload (raw DEFLATE of JSON): refused with an error, or stored again equal.
#include "CompressionError.h"
#include "DecodingError.h"
#include "FuzzCheck.h"
#include "PeriodStatsRecord.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    PeriodStatsRecord record(QStringLiteral("period-fuzz"));
    record.setData(QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)));
    QHash<QString, VistrelStats> stats;
    try {
        stats = record.stats();
    } catch (const CompressionError&) {
        return 0;
    } catch (const DecodingError&) {
        return 0;
    }
    PeriodStatsRecord copy(QStringLiteral("period-fuzz"));
    copy.setStats(stats);
    fuzzCheck(copy.stats() == stats, "period statistics");
    return 0;
}
