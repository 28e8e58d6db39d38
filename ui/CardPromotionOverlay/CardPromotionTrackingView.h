#pragma once

#include "CardPromotionKey.h"
#include "Clock.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMouseEvent;

// Finds the card under the pointer for a promotion host, and its taps and context clicks. It draws
// nothing and takes no events itself: it watches the window's mouse events through an event filter, so
// the items below keep theirs, except the press and release of a tap (and of a right click that opened a
// menu), which it takes so that no item below stays pressed. Marked floating items make the pointer
// count as over no card. Main thread only.
class CardPromotionTrackingView : public QQuickItem {
    Q_OBJECT

public:
    using Key = CardPromotionKey;
    // Card frames in this item's coordinates, in tree order: where frames overlap, the later card is on top.
    using Frames = QList<std::pair<Key, QRectF>>;

    struct State {
        Frames frames;
        Key activeID;
        bool isEnabled = false;
        // The null rectangle stands for the item's own bounds.
        QRectF interactionBounds;
        QList<QRectF> interactionExclusionFrames;
        std::optional<QString> diagnosticsContext;
    };

    static constexpr qreal tapMovementTolerance = 5;
    static constexpr qint64 pendingClearMilliseconds = 60;

    explicit CardPromotionTrackingView(Clock& clock, QQuickItem* parent = nullptr);
    ~CardPromotionTrackingView() override;

    // The host's values of this pass; re-evaluates the hover where they changed what is under the pointer.
    void update(const State& state);
    // The exclusion frames alone, at once; the next update() finds them unchanged.
    void setInteractionExclusionFrames(const QList<QRectF>& frames);

    std::function<void(const Key& id, const std::optional<QPointF>& location)> onHoverChanged;
    std::function<void(const Key& id)> onTap;
    // The menu for a card (a Controls Menu), or null.
    std::function<QObject*(const Key& id)> contextMenu;
    std::function<void(const std::optional<QPointF>& location)> onPointerLocationChanged;

    const Key& activeID() const { return state_.activeID; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void updateHover(QPointF point, bool allowsNewActivation);
    std::optional<std::pair<Key, QRectF>> cardAt(QPointF point) const;
    std::optional<QRectF> frameOf(const Key& id) const;
    Key targetID(QPointF point) const;
    bool acceptsInteraction(QPointF point) const;
    bool isInsideInteractionBounds(QPointF point) const;
    bool isInsideExclusionFrame(QPointF point) const;
    bool isCoveredByExclusionView(QPointF windowPoint) const;
    void activate(const Key& id, QPointF localPoint);
    void clearHover();
    void schedulePendingClear();
    void cancelPendingClear();
    void setPointerLocation(const std::optional<QPointF>& location);
    void installEventMonitor(QQuickWindow* window);
    void removeEventMonitor();
    // Whether the event is taken from the items below.
    bool handleMonitoredEvent(QMouseEvent& event);
    bool handleMouseDown(QPointF point);
    bool handleMouseUp(QPointF point);
    bool handleRightMouseDown(QPointF point, QPointF windowPoint);
    void clearPendingTap();
    // A taken press that moved too far for a tap: the items below get it after all, so a drag that
    // started on a card scrolls what lies under the card.
    void handOnPress(const QMouseEvent& move);
    void refreshFromMouseLocation(bool allowsNewActivation);
    void scheduleRefresh(bool allowsNewActivation);
    // Runs on a later turn of the main thread, unless this item goes first.
    void queue(std::function<void()> action);
    void logUpdate(const State& next, bool framesChanged, bool activeChanged, bool enabledChanged);

    Clock& clock_;
    State state_;
    QPointer<QQuickWindow> monitoredWindow_;
    std::unique_ptr<ScheduledCall> pendingClear_;
    std::vector<std::unique_ptr<ScheduledCall>> queued_;
    Key pendingTapID_;
    std::optional<QPointF> pendingTapStartLocation_;
    std::optional<QPointF> pointerLocation_;
    // Presses taken from the items below, whose releases are taken too.
    bool tookLeftPress_ = false;
    bool tookRightPress_ = false;
    // A taken press handed on to the items below, which this view does not look at again.
    bool handingOnPress_ = false;
};
