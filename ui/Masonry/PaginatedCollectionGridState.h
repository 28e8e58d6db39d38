#pragma once

#include "PaginatedDataSource.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// What the paginated grid decides over its source: the first load is started once per grid, and the empty
// state replaces the grid only when that load has been started, nothing is loading, nothing was found and
// the three empty-state texts are all given.
class PaginatedCollectionGridState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PaginatedDataSource* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool hasEmptyStateTexts READ hasEmptyStateTexts WRITE setHasEmptyStateTexts NOTIFY
                   showsEmptyStateChanged)
    Q_PROPERTY(bool hasLoadedInitialData READ hasLoadedInitialData NOTIFY showsEmptyStateChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY showsEmptyStateChanged)

public:
    explicit PaginatedCollectionGridState(QObject* parent = nullptr);

    PaginatedDataSource* source() const { return source_; }
    void setSource(PaginatedDataSource* source);
    bool hasEmptyStateTexts() const { return hasEmptyStateTexts_; }
    void setHasEmptyStateTexts(bool given);
    bool hasLoadedInitialData() const { return hasLoadedInitialData_; }
    bool showsEmptyState() const;

    // When the grid is shown: the source's first load, the first time only (or when a source arrives
    // after the grid was first shown).
    Q_INVOKABLE void start();

signals:
    void sourceChanged();
    void showsEmptyStateChanged();

private:
    void loadInitialIfShown();
    QCoro::Task<void> loadInitial();

    QPointer<PaginatedDataSource> source_;
    bool shown_ = false;
    bool hasEmptyStateTexts_ = false;
    bool hasLoadedInitialData_ = false;
};
