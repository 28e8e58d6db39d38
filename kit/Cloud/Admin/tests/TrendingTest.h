#pragma once

#include "AdminJobTest.h"
#include "PeriodStatsRecord.h"
#include "TrendingCalculator.h"

// An administrator's session with a trending calculator on its own clock, and helpers that store
// period snapshots and history records directly.
class TrendingTest : public AdminJobTest {
protected:
    using Stats = TrendingCalculator::Stats;

    static QDateTime utc(int year, int month, int day, int hour = 12, int minute = 0)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    }
    static QString dayIdentifier(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

    void storePeriod(const QString& identifier, const Stats& stats)
    {
        PeriodStatsRecord record(CloudRecord(PeriodStatsRecord::recordType(),
                                             CloudRecordID{QStringLiteral("period-") + identifier}));
        record.setStats(stats);
        container_->embedded().save(record.record());
    }
    void storeHistory(const QString& week, const QStringList& vistrels)
    {
        TrendingHistoryRecord record(CloudRecord(TrendingHistoryRecord::recordType(),
                                                 CloudRecordID{QStringLiteral("trending-history-") + week}));
        record.setVistrels(references(vistrels));
        container_->embedded().save(record.record());
    }
    Stats storedPeriod(const QString& identifier)
    {
        return PeriodStatsRecord(
                   container_->embedded().fetch(CloudRecordID{QStringLiteral("period-") + identifier}))
            .stats();
    }
    bool recordExists(const QString& name)
    {
        try {
            container_->embedded().fetch(CloudRecordID{name});
            return true;
        } catch (const CloudError& error) {
            if (error.errorCode() != CloudError::Code::unknownItem) {
                throw;
            }
            return false;
        }
    }
    qsizetype printedCount(const QString& prefix) const
    {
        return std::count_if(printed_.cbegin(), printed_.cend(),
                             [&prefix](const QString& line) { return line.startsWith(prefix); });
    }

    ManualClock trendingClock_{utc(2024, 5, 8)};
    TrendingCalculator calculator_{manager_, cache_, trendingClock_};
};
