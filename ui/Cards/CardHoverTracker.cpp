/*
 * Turns hover events, the mouse moves of a monitored window and a queued look at the cursor into
 * one hover state with a location. These sources start and end a hover through startHover and
 * endHover, which set the flag, add or remove the window's event filter, and only then emit.
 * updateTrackingEnabled allows tracking only while the tracker is neither disabled nor in a
 * scrolling container, and tracking that comes back schedules a resync.
 */
#include "CardHoverTracker.h"

#include "CardScrollActivity.h"

#include <QCursor>
#include <QMouseEvent>
#include <QQuickWindow>

namespace {

// Shared by all trackers; null selects the system clock.
Clock* testClock = nullptr;

Clock& resyncClock()
{
    return testClock ? *testClock : Clock::system();
}

} // namespace

CardHoverTracker::CardHoverTracker(QQuickItem* parent) : QQuickItem(parent)
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemHasContents, false);
}

CardHoverTracker::~CardHoverTracker()
{
    removeMonitor();
}

void CardHoverTracker::setClock(Clock* clock)
{
    testClock = clock;
}

// With a width of 200, x = 0 and x = 199.5 are inside and x = 200 is not, so two touching cards
// never both claim the shared edge. An empty size contains no point.
bool CardHoverTracker::contains(const QSizeF& size, const QPointF& point)
{
    return point.x() >= 0 && point.y() >= 0 && point.x() < size.width() && point.y() < size.height();
}

void CardHoverTracker::setDisabled(bool disabled)
{
    if (disabled_ == disabled) {
        return;
    }
    disabled_ = disabled;
    emit disabledChanged();
    updateTrackingEnabled();
}

void CardHoverTracker::connectScrollActivity()
{
    CardScrollActivity* activity = CardScrollActivity::of(this);
    isScrolling_ = activity->containerIsScrolling();
    connect(activity, &CardScrollActivity::containerIsScrollingChanged, this, [this, activity] {
        const bool scrolling = activity->containerIsScrolling();
        if (scrolling == isScrolling_) {
            return;
        }
        // Tracking goes off before the signal, so a slot of hoverChanged already finds isHovering
        // false. The signal is sent even if the card was not hovered.
        isScrolling_ = scrolling;
        updateTrackingEnabled();
        if (scrolling) {
            emit hoverChanged(false);
        }
    });
}

void CardHoverTracker::componentComplete()
{
    QQuickItem::componentComplete();
    // A card first shown inside a scrolling container starts quiet, without a callback.
    connectScrollActivity();
    updateTrackingEnabled();
}

void CardHoverTracker::updateTrackingEnabled()
{
    setTrackingEnabled(!disabled_ && !isScrolling_);
}

void CardHoverTracker::setTrackingEnabled(bool enabled)
{
    const bool was = isTrackingEnabled_;
    isTrackingEnabled_ = enabled;
    if (!enabled) {
        // Silent: the card is told by whoever switched tracking off.
        if (isHovering_) {
            isHovering_ = false;
            emit hoveringChanged();
        }
        removeMonitor();
        resync_.reset();
    } else if (!was) {
        // A resting pointer sends no event, so a change from off to on has to look for it.
        scheduleResync();
    }
    if (was != enabled) {
        emit trackingEnabledChanged();
    }
}

bool CardHoverTracker::windowIsKey() const
{
    return window() && window()->isActive();
}

void CardHoverTracker::hoverEnterEvent(QHoverEvent* event)
{
    if (windowIsKey()) {
        handlePointer(event->position());
    }
    // Left unaccepted so that other items under the pointer can have the hover event too.
    event->ignore();
}

void CardHoverTracker::hoverMoveEvent(QHoverEvent* event)
{
    if (windowIsKey()) {
        handlePointer(event->position());
    }
    event->ignore();
}

void CardHoverTracker::hoverLeaveEvent(QHoverEvent* event)
{
    // Unlike enter and move, a leave counts in an inactive window too; otherwise a card could stay
    // hovered after its window lost focus.
    if (isHovering_) {
        endHover();
    }
    event->ignore();
}

void CardHoverTracker::handlePointer(const QPointF& local)
{
    if (!isTrackingEnabled_) {
        return;
    }
    if (!isHovering_) {
        startHover();
    }
    if (contains(size(), local)) {
        emit locationChanged(local);
    }
}

bool CardHoverTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != monitoredWindow_ || event->type() != QEvent::MouseMove) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Moves that the system or Qt synthesized, for instance from touch, do not steer the hover.
    if (mouse->source() != Qt::MouseEventNotSynthesized) {
        return false;
    }
    // The item may have changed windows since the filter was installed; a move in the old window
    // then ends the hover.
    if (isTrackingEnabled_ && window() == monitoredWindow_) {
        const QPointF local = mapFromScene(mouse->scenePosition());
        if (contains(size(), local)) {
            if (!isHovering_) {
                startHover();
            }
            emit locationChanged(local);
        } else if (isHovering_) {
            endHover();
        }
    } else if (isHovering_) {
        endHover();
    }
    return false;
}

void CardHoverTracker::startHover()
{
    isHovering_ = true;
    // The filter lasts as long as the hover, so idle cards do not examine every event of the
    // window.
    if (!monitoredWindow_ && window()) {
        monitoredWindow_ = window();
        monitoredWindow_->installEventFilter(this);
    }
    emit hoveringChanged();
    emit hoverChanged(true);
}

void CardHoverTracker::endHover()
{
    isHovering_ = false;
    removeMonitor();
    emit hoveringChanged();
    emit hoverChanged(false);
}

void CardHoverTracker::removeMonitor()
{
    if (monitoredWindow_) {
        monitoredWindow_->removeEventFilter(this);
        monitoredWindow_.clear();
    }
}

void CardHoverTracker::scheduleResync()
{
    // The look waits a turn, and assigning resync_ replaces a call still pending, so several
    // requests in one turn lead to one look.
    resync_ = resyncClock().schedule(0, this, [this] { resync(); });
}

void CardHoverTracker::resync()
{
    // The item can lose its window between scheduling and this call; the state is then left alone.
    if (!isTrackingEnabled_ || !window()) {
        return;
    }
    const QPointF local = mapFromGlobal(QCursor::pos(window()->screen()));
    if (contains(size(), local)) {
        if (!isHovering_) {
            startHover();
        }
        emit locationChanged(local);
    } else if (isHovering_) {
        endHover();
    }
}

void CardHoverTracker::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        if (value.window) {
            scheduleResync();
        } else if (isHovering_) {
            // Without a window, resync returns early, so the hover is ended here.
            endHover();
        }
    }
}
