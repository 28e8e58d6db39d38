/*
 * Derives a container's scrolling state from three sources: the item's movement properties, wheel
 * bursts and counted animations. Each source ends in phaseChanged, which combines them and hands
 * the result to setIsScrolling. That method updates the process-wide count, tells the items below
 * when this one pauses hover, and has the attached objects from here up to the root recompute
 * descendantIsScrolling. Reading goes the other way: containerIsScrolling searches upwards for the
 * nearest object that holds a value.
 */
#include "CardScrollActivity.h"

#include "CardPromotionScrollState.h"
#include "TreeLookup.h"
#include "VistrelPerformanceIsolation.h"

#include <QEvent>
#include <QWheelEvent>
#include <QtQml/qqml.h>
#include <cmath>

namespace {

Clock* testClock = nullptr;

// Whether the Flickable `item` moves along one axis, by Flickable's own rule: an explicit direction, or
// with the automatic one a content extent that differs from the view's.
bool flicksAlong(const QQuickItem& item, bool horizontal)
{
    constexpr int horizontalFlick = 0x1;
    constexpr int verticalFlick = 0x2;
    constexpr int autoFlickIfNeeded = 0xc;
    const int direction = item.property("flickableDirection").toInt();
    const double content = item.property(horizontal ? "contentWidth" : "contentHeight").toDouble();
    const double extent = horizontal ? item.width() : item.height();
    // With the if-needed direction, content 300 wide in a view of 200 moves; at 200 or less the
    // test falls through and the final mask gives false.
    if ((direction & autoFlickIfNeeded) && content > extent) {
        return true;
    }
    // Whole pixels are compared: 200.4 against 200.9 counts as equal, so the axis does not move.
    if (direction == 0) {
        return std::floor(content) != std::floor(extent);
    }
    return direction & (horizontal ? horizontalFlick : verticalFlick);
}

// A wheel event scrolls a container only along an axis it moves on: a vertical wheel over a sideways
// shelf passes on to the page around it and is no burst of the shelf's.
bool wheelScrolls(const QQuickItem& item, const QWheelEvent& event)
{
    // An item without this property has no axis rule to ask, so any wheel event counts.
    if (item.metaObject()->indexOfProperty("flickableDirection") < 0) {
        return true;
    }
    const QPoint delta = event.pixelDelta().isNull() ? event.angleDelta() : event.pixelDelta();
    return (delta.x() != 0 && flicksAlong(item, true)) || (delta.y() != 0 && flicksAlong(item, false));
}

// Looks up without creating, so that walking the tree does not attach an object to every item it
// passes.
CardScrollActivity* existing(QQuickItem* item)
{
    return CardScrollActivity::of(item, false);
}

} // namespace

CardScrollActivity::CardScrollActivity(QObject* owner)
    : QObject(owner), item_(qobject_cast<QQuickItem*>(owner))
{
    // An owner that is not an item leaves item_ null; such an object only stores a value set on
    // it.
    if (item_) {
        // A new parent may mean a new value from above.
        connect(item_, &QQuickItem::parentChanged, this, [this] {
            emit containerIsScrollingChanged();
            // An object that holds its own value shields the items below from what the new parent
            // brings.
            if (!holdsValue()) {
                announceBelow();
            }
        });
        connect(item_, &QQuickItem::visibleChanged, this, [this] {
            if (item_ && !item_->isVisible()) {
                // Gone from the screen: shown again, it starts from rest.
                inWheelBurst_ = false;
                wheelBurstEnd_.reset();
                setIsScrolling(false);
            } else {
                phaseChanged();
            }
        });
        // An object attached late, above a container that is already scrolling, picks that up
        // here.
        updateDescendantIsScrolling();
    }
}

CardScrollActivity::~CardScrollActivity()
{
    // A container that goes while it scrolls gives its count back.
    if (isScrolling_) {
        // Calls the counter directly, because setIsScrolling would also emit signals and walk the
        // item tree during destruction.
        CardPromotionScrollState::shared().containerStoppedScrolling();
    }
}

CardScrollActivity* CardScrollActivity::of(QObject* object, bool create)
{
    return qobject_cast<CardScrollActivity*>(qmlAttachedPropertiesObject<CardScrollActivity>(object, create));
}

void CardScrollActivity::setClock(Clock* clock)
{
    testClock = clock;
}

Clock& CardScrollActivity::clock()
{
    return testClock ? *testClock : Clock::system();
}

void CardScrollActivity::setPausesHover(bool pauses)
{
    if (pausesHover_ == pauses) {
        return;
    }
    pausesHover_ = pauses;
    observe();
    emit containerChanged();
    announceBelow();
}

void CardScrollActivity::setReportsActivity(bool reports)
{
    if (reportsActivity_ == reports) {
        return;
    }
    reportsActivity_ = reports;
    observe();
    emit containerChanged();
}

// Does its work once, at the first flag that makes this a container; observing_ keeps the second
// flag from connecting everything twice.
void CardScrollActivity::observe()
{
    if (observing_ || !item_ || !isContainer()) {
        return;
    }
    observing_ = true;
    const QMetaObject* meta = item_->metaObject();
    const int slot = metaObject()->indexOfSlot("phaseChanged()");
    // Signals are looked up by name at run time, so an item lacking some of them can still be a
    // container. phaseChanged must remain a slot with this exact signature for the lookup to find
    // it.
    for (const char* signal : {"draggingChanged()", "flickingChanged()", "movingChanged()"}) {
        const int index = meta->indexOfSignal(signal);
        if (index >= 0) {
            QMetaObject::connect(item_, index, this, slot);
        }
    }
    item_->installEventFilter(this);
    // Catches a movement that began before the connections were made.
    phaseChanged();
}

bool CardScrollActivity::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == item_ && event->type() == QEvent::Wheel && isContainer() &&
        wheelScrolls(*item_, *static_cast<QWheelEvent*>(event))) {
        inWheelBurst_ = true;
        // Each wheel event replaces the pending end: events at 0, 100 and 200 ms end the burst at
        // 350 ms.
        wheelBurstEnd_ = clock().schedule(wheelBurstMilliseconds, this, [this] {
            inWheelBurst_ = false;
            phaseChanged();
        });
        phaseChanged();
    }
    // The event is only observed; the item still gets it and does the scrolling.
    return false;
}

void CardScrollActivity::beginScrollAnimation()
{
    // Counted rather than flagged, so that of two overlapping animations the first to end does not
    // stop the scrolling state.
    ++scrollAnimations_;
    phaseChanged();
}

void CardScrollActivity::endScrollAnimation()
{
    // A surplus end stays at 0 and cannot cancel out the next begin.
    scrollAnimations_ = std::max(0, scrollAnimations_ - 1);
    phaseChanged();
}

void CardScrollActivity::phaseChanged()
{
    if (!item_ || !isContainer()) {
        return;
    }
    // A property the item does not have reads as false.
    const bool moving = item_->property("dragging").toBool() || item_->property("flicking").toBool() ||
                        item_->property("moving").toBool();
    setIsScrolling(item_->isVisible() && (moving || inWheelBurst_ || scrollAnimations_ > 0));
}

void CardScrollActivity::setIsScrolling(bool scrolling)
{
    // Lets only real changes through, so repeated phase updates during one scroll add a single
    // container to the shared count.
    if (scrolling == isScrolling_) {
        return;
    }
    if (scrolling) {
        CardPromotionScrollState::shared().containerStartedScrolling();
    } else {
        CardPromotionScrollState::shared().containerStoppedScrolling();
    }
    isScrolling_ = scrolling;
    if (pausesHover_) {
        VistrelPerformanceIsolation::logSwiftUIChanges(QStringLiteral("CardScrollHoverPauseContainer"),
                                                       {QStringLiteral("isScrolling")});
    }
    emit isScrollingChanged();
    // With an explicitly set value, heldValue ignores isScrolling_, so nothing changes for the
    // items below.
    if (pausesHover_ && !isSet_) {
        announceBelow();
    }
    if (item_) {
        updateAncestors(*item_);
    }
}

bool CardScrollActivity::containerIsScrolling() const
{
    // A value set on this object wins over anything above. Its own scrolling is not consulted
    // here, as that value is meant for the subtree.
    if (isSet_ || !item_) {
        return value_;
    }
    const CardScrollActivity* holder = TreeLookup::nearestAncestor<CardScrollActivity>(
        *item_, existing, [](const CardScrollActivity& attached) { return attached.holdsValue(); });
    return holder && holder->heldValue();
}

void CardScrollActivity::setContainerIsScrolling(bool scrolling)
{
    // isSet_ is part of the test because a first explicit false equals the default value_ yet must
    // still override the ancestors.
    if (isSet_ && value_ == scrolling) {
        return;
    }
    isSet_ = true;
    value_ = scrolling;
    emit containerIsScrollingChanged();
    announceBelow();
}

void CardScrollActivity::announceBelow()
{
    if (!item_) {
        return;
    }
    // Only the signal is sent; whoever receives it reads containerIsScrolling again, which repeats
    // the search upwards.
    TreeLookup::forEachInheritingBelow<CardScrollActivity>(
        *item_, existing, [](const CardScrollActivity& attached) { return attached.holdsValue(); },
        [](CardScrollActivity& attached) { emit attached.containerIsScrollingChanged(); });
}

// Recomputes from the whole subtree instead of keeping a count, so one container coming to rest
// does not hide another that still scrolls.
void CardScrollActivity::updateDescendantIsScrolling()
{
    bool any = false;
    if (item_) {
        TreeLookup::walk(*item_, [&any](QQuickItem& item) {
            if (any) {
                return;
            }
            if (const CardScrollActivity* attached = existing(&item)) {
                any = attached->isScrolling_;
            }
        });
    }
    if (any != descendantIsScrolling_) {
        descendantIsScrolling_ = any;
        emit descendantIsScrollingChanged();
    }
}

void CardScrollActivity::updateAncestors(QQuickItem& from)
{
    // Begins with the item itself, since a container is part of its own subtree, and skips
    // ancestors without an attached object.
    for (QQuickItem* item = &from; item; item = item->parentItem()) {
        if (CardScrollActivity* attached = existing(item)) {
            attached->updateDescendantIsScrolling();
        }
    }
}
