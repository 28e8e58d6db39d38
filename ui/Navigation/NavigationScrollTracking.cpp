/*
 * Turns raw scroll offsets into title visibility and, under a lock, into requests to scroll back.
 * handleScrollOffsetChange() is the entry point, and the lock decides whether the reported offset
 * or the held one goes on to the title check and the owner.
 */
#include "NavigationScrollTracking.h"

#include "NavigationItem.h"

#include <cmath>

NavigationScrollTracking::NavigationScrollTracking(QObject* parent) : QObject(parent) {}

void NavigationScrollTracking::setTitle(const QString& title)
{
    if (title_ == title) {
        return;
    }
    title_ = title;
    emit titleChanged();
    // While hidden, navigationTitle() is empty whatever the title.
    if (showTitle_) {
        emit navigationTitleChanged();
    }
}

void NavigationScrollTracking::setTitleThreshold(qreal threshold)
{
    if (titleThreshold_ == threshold) {
        return;
    }
    titleThreshold_ = threshold;
    emit titleThresholdChanged();
}

void NavigationScrollTracking::setScrollLocked(bool locked)
{
    if (isScrollLocked_ == locked) {
        return;
    }
    isScrollLocked_ = locked;
    // Before setup ends nothing is captured, and the handler falls back to latestOffset_.
    if (isSetUp_) {
        lockedOffset_ = locked ? std::optional<qreal>(latestOffset_) : std::nullopt;
    }
    emit isScrollLockedChanged();
}

void NavigationScrollTracking::handleScrollOffsetChange(qreal offset)
{
    if (!isScrollLocked_) {
        latestOffset_ = offset;
        updateTitleVisibility(offset);
        emit scrollOffsetChanged(offset);
        return;
    }
    const qreal target = lockedOffset_.value_or(latestOffset_);
    // Held at 200, an offset of 200.4 passes and 201 is sent back. The negated test also catches
    // NaN.
    if (!(std::abs(offset - target) <= 0.5)) {
        emit scrollBackRequested(target);
    }
    updateTitleVisibility(target);
    emit scrollOffsetChanged(target);
}

void NavigationScrollTracking::updateTitleVisibility(qreal value)
{
    const bool visible = value > titleThreshold_;
    if (visible != showTitle_) {
        showTitle_ = visible;
        emit showTitleChanged();
        emit navigationTitleChanged();
    }
}

void NavigationScrollTracking::applyTitle(NavigationItem* item) const
{
    if (item) {
        item->setTitle(navigationTitle());
    }
}
