#pragma once

#include <QStringList>
#include <qcoro/qcorotask.h>

// How far back the trending ranking compares.
enum class TrendingWindow { week, month };

// Ranks the vistrels that gain engagement fastest, best first.
class TrendingSource {
public:
    virtual ~TrendingSource() = default;
    virtual QCoro::Task<QStringList> trendingVistrelIDs(TrendingWindow window) = 0;
};
