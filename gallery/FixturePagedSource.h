#pragma once

#include "Clock.h"
#include "PaginatedDataSource.h"

#include <QStandardItemModel>
#include <QtQml/qqmlregistration.h>
#include <memory>

// A paged source of numbered fixture items ("id", "title", "ordinal") for the gallery and the grid tests:
// pages of `pageSize` after `delay` milliseconds on its clock, up to `total` items; with `failAfter` set,
// every load after that many pages throws. A load asked for while another runs is ignored.
class FixturePagedSource : public PaginatedDataSource {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int pageSize MEMBER pageSize_ NOTIFY settingsChanged)
    Q_PROPERTY(int total MEMBER total_ NOTIFY settingsChanged)
    Q_PROPERTY(int delay MEMBER delay_ NOTIFY settingsChanged)
    Q_PROPERTY(int failAfter MEMBER failAfter_ NOTIFY settingsChanged)
    Q_PROPERTY(QString titlePrefix MEMBER titlePrefix_ NOTIFY settingsChanged)
    Q_PROPERTY(int loadCount READ loadCount NOTIFY loaded)

public:
    explicit FixturePagedSource(QObject* parent = nullptr, Clock& clock = Clock::system());

    QAbstractItemModel* items() const override { return model_.get(); }
    bool isLoading() const override { return loading_; }
    bool hasMoreData() const override;
    int loadCount() const { return loadCount_; }

    // For pages that show the source without a paginated grid.
    Q_INVOKABLE void loadFirstPage();

    QCoro::Task<void> loadInitial() override;
    QCoro::Task<void> loadMore() override;
    QCoro::Task<void> reload() override;

signals:
    void settingsChanged();
    // One line for `--events`: "initial", "more" or "reload", the items after it, and whether it failed.
    void loaded(const QString& kind, int count, bool failed);
    void delayElapsed();

private:
    QCoro::Task<void> load(const QString& requestedKind);
    void setLoading(bool loading);

    Clock& clock_;
    std::unique_ptr<QStandardItemModel> model_;
    int pageSize_ = 60;
    int total_ = 10000;
    int delay_ = 0;
    int failAfter_ = -1;
    QString titlePrefix_ = QStringLiteral("Vistrel");
    int pagesLoaded_ = 0;
    int loadCount_ = 0;
    bool loading_ = false;
};
