#pragma once

#include <QCoroTask>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The state behind a titled, sortable and refreshable grid page: the caller's rows in the order of its
// chosen sort (stable, so rows the order does not separate keep the caller's order), the empty-state
// rule, the refresh in progress, the column count the grid's width gives, and a scroll request that is
// cleared once the view has acted on it. Main thread.
class UnifiedGridModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList sortTitles READ sortTitles NOTIFY sortTitlesChanged)
    Q_PROPERTY(QString selectedSortTitle READ selectedSortTitle NOTIFY selectedSortTitleChanged)
    Q_PROPERTY(bool isLoading READ isLoading WRITE setLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(bool hasAppeared READ hasAppeared NOTIFY hasAppearedChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY showsEmptyStateChanged)
    Q_PROPERTY(int reportedColumnCount READ reportedColumnCount NOTIFY columnCountReported)
    Q_PROPERTY(QString scrollTarget READ scrollTarget WRITE setScrollTarget NOTIFY scrollTargetChanged)

public:
    // Rows of the source model, compared by their source row numbers.
    using RowComparator = std::function<bool(int, int)>;
    using Refresh = std::function<QCoro::Task<>()>;

    static constexpr double minimumColumnWidth = 140;
    static constexpr double spacing = 10;
    static constexpr double sectionInset = 20;

    explicit UnifiedGridModel(QObject* parent = nullptr);

    // The role whose text identifies a row for scroll requests.
    void setIdentityRole(int role) { identityRole_ = role; }
    void setSortTitles(const QStringList& titles);
    QStringList sortTitles() const { return sortTitles_; }
    QString selectedSortTitle() const { return selectedSortTitle_; }
    // The sort in force; the rows are ordered anew.
    void setSelectedSort(const QString& title, RowComparator comparator);
    // The menu's choice; the owner of the sort answers with setSelectedSort.
    Q_INVOKABLE void chooseSort(const QString& title) { emit sortChosen(title); }

    bool isLoading() const { return isLoading_; }
    void setLoading(bool loading);
    bool isRefreshing() const { return isRefreshing_; }
    bool hasAppeared() const { return hasAppeared_; }
    bool showsEmptyState() const;

    void setRefresh(Refresh refresh) { refresh_ = std::move(refresh); }
    // The page's refresh: a newer refresh supersedes an older one, and only the newest one ends
    // isRefreshing. Finishes when the caller's refresh has.
    QCoro::Task<> performRefresh();
    Q_INVOKABLE void refresh();
    // The first appearance's refresh; nothing without a refresh or after the first.
    Q_INVOKABLE void startInitialRefresh();

    // (width + spacing) / (minimum column width + spacing), at least 1.
    static int columnCount(double width);
    // Reports a new count on a later turn of the event loop, each distinct count once in a row.
    Q_INVOKABLE void updateColumnCount(double width);
    int reportedColumnCount() const { return reportedColumnCount_; }

    QString scrollTarget() const { return scrollTarget_; }
    // A new non-empty target asks the view to scroll its row to the centre, then clears the target.
    void setScrollTarget(const QString& identity);

    // The sorted row of an identity, -1 for none.
    Q_INVOKABLE int rowOf(const QString& identity) const;

signals:
    void sortTitlesChanged();
    void selectedSortTitleChanged();
    void sortChosen(const QString& title);
    void isLoadingChanged();
    void isRefreshingChanged();
    void hasAppearedChanged();
    void showsEmptyStateChanged();
    void columnCountReported(int count);
    void scrollTargetChanged();
    // The view scrolls `row` to its centre, animated.
    void scrollRequested(int row);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QCoro::Task<> runRefresh(const quint64& generation);
    void setRefreshing(bool refreshing);
    void reportColumnCount(int count);
    void updateEmptyState();

    QStringList sortTitles_;
    QString selectedSortTitle_;
    RowComparator comparator_;
    Refresh refresh_;
    int identityRole_ = Qt::UserRole;
    bool isLoading_ = false;
    bool isRefreshing_ = false;
    bool hasAppeared_ = false;
    bool showsEmptyState_ = false;
    quint64 refreshGeneration_ = 0;
    int reportedColumnCount_ = 0;
    int latestColumnCount_ = 0;
    QString scrollTarget_;
};
