#pragma once

#include "BrowseEnvironment.h"
#include "CloudError.h"

#include <QMap>
#include <chrono>
#include <qcoro/qcorotimer.h>

// A trending ranking the test writes; it counts its calls and can fail.
class ScriptedTrendingSource : public TrendingSource {
public:
    QCoro::Task<QStringList> trendingVistrelIDs(TrendingWindow window) override
    {
        windows.append(window);
        if (error) {
            throw *error;
        }
        const QStringList ranking = ids;
        co_return ranking;
    }

    QStringList ids;
    std::optional<CloudError> error;
    QList<TrendingWindow> windows;
};

// The application around the Browse page, as a test scripts it, over the test's cloud: it records what
// the page stores, opens and asks for. Suggestions answer after `delays` (5 ms unless given) with
// `answers` (the prefix and "-1", "-2" unless given); the prefix "fail" fails. With `refusesWrites` the
// filters cannot be stored and the last ones written stay.
class ScriptedBrowseEnvironment : public BrowseEnvironment {
public:
    explicit ScriptedBrowseEnvironment(CloudKitManager& cloud) : cloud_(cloud) {}

    BrowseFilters storeFilters(const BrowseFilters& filters) override
    {
        if (refusesWrites) {
            return writes.value(writes.size() - 1);
        }
        writes.append(filters);
        return filters;
    }
    TagBlocking tagBlocking() const override { return {}; }
    CloudKitManager& cloud() override { return cloud_; }
    TrendingSource& trending() override { return trendingSource; }
    QCoro::Task<QStringList> searchSuggestions(const QString& prefix, int limit) override
    {
        const QString asked = prefix;
        prefixes.append(asked);
        limits.append(limit);
        QCoro::Task<> waiting = QCoro::sleepFor(std::chrono::milliseconds(delays.value(asked, 5)));
        co_await waiting;
        ++answered;
        if (asked == QLatin1String("fail")) {
            throw CloudError(CloudError::Code::networkFailure);
        }
        co_return answers.value(asked, QStringList{asked + "-1", asked + "-2"});
    }
    void openDetailSequence(const QList<VistrelRecord>& records, const QString& selected) override
    {
        opened.append({records.size(), selected});
    }
    void openSearch(const QString& query, bool replacingLast) override
    {
        searches.append({query, replacingLast});
    }
    void searched(const QString&) override {}

    QMap<QString, int> delays;
    QMap<QString, QStringList> answers;
    ScriptedTrendingSource trendingSource;
    QList<BrowseFilters> writes;
    bool refusesWrites = false;
    QStringList prefixes;
    QList<int> limits;
    int answered = 0;
    QList<std::pair<qsizetype, QString>> opened;
    QList<std::pair<QString, bool>> searches;

private:
    CloudKitManager& cloud_;
};
