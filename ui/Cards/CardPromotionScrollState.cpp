/*
 * Keeps one process-wide count that containers raise and lower in pairs.
 */
#include "CardPromotionScrollState.h"

CardPromotionScrollState& CardPromotionScrollState::shared()
{
    // Never deleted, so containers destroyed late can still reach it.
    static CardPromotionScrollState* const state = new CardPromotionScrollState;
    return *state;
}

qint64 CardPromotionScrollState::scrollingContainerCount() const
{
    const QMutexLocker locker(&lock_);
    return scrollingContainerCount_;
}

void CardPromotionScrollState::containerStartedScrolling()
{
    {
        // The lock is released before the signal, as a slot reading the count takes it again.
        const QMutexLocker locker(&lock_);
        ++scrollingContainerCount_;
    }
    emit countChanged();
}

void CardPromotionScrollState::containerStoppedScrolling()
{
    {
        const QMutexLocker locker(&lock_);
        scrollingContainerCount_ = std::max<qint64>(0, scrollingContainerCount_ - 1);
    }
    emit countChanged();
}
