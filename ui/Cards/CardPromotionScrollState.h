#pragma once

#include <QMutex>
#include <QObject>

// How many card containers are scrolling now, process-wide, for the promotion diagnostics; the count is
// changed and read under a lock and never goes below 0. `countChanged` lets hosts look again at what
// their own subtree reports.
class CardPromotionScrollState : public QObject {
    Q_OBJECT

public:
    static CardPromotionScrollState& shared();

    qint64 scrollingContainerCount() const;
    bool isAnyContainerScrolling() const { return scrollingContainerCount() > 0; }
    void containerStartedScrolling();
    void containerStoppedScrolling();

signals:
    void countChanged();

private:
    CardPromotionScrollState() = default;

    mutable QMutex lock_;
    qint64 scrollingContainerCount_ = 0;
};
