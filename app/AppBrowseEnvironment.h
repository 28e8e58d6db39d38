#pragma once

#include "BrowseEnvironment.h"
#include "TrendingCalculator.h"

class AppServices;
class Preferences;

// The Browse page's view of the application: the router, the standard preferences, the shared cloud and
// its trending ranking, the catalog manager's search index and the analytics.
class AppBrowseEnvironment : public BrowseEnvironment {
    Q_OBJECT

public:
    explicit AppBrowseEnvironment(AppServices& services, QObject* parent = nullptr);

    // The six selections as storeFilters() left them in `standard`.
    static BrowseFilters storedFilters(const Preferences& standard);

    BrowseFilters storeFilters(const BrowseFilters& filters) override;
    TagBlocking tagBlocking() const override;
    CloudKitManager& cloud() override;
    TrendingSource& trending() override { return trending_; }
    QCoro::Task<QStringList> searchSuggestions(const QString& prefix, int limit) override;
    void openDetailSequence(const QList<VistrelRecord>& records, const QString& selectedRecordName) override;
    void openSearch(const QString& query, bool replacingLast) override;
    void searched(const QString& term) override;

private:
    AppServices& services_;
    TrendingCalculator trending_;
};
