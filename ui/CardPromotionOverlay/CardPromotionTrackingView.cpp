#include "CardPromotionTrackingView.h"

#include "CardPromotionDiagnostics.h"
#include "CardPromotionInteractionExclusionRegistry.h"
#include "GeometryExtensions.h"

#include <QCoreApplication>
#include <QCursor>
#include <QInputDevice>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QQuickWindow>

using GeometryExtensions::containsHalfOpen;

namespace {

QRectF grown(const QRectF& rect, qreal by)
{
    return rect.adjusted(-by, -by, by, by);
}

bool isFromTouch(const QMouseEvent& event)
{
    return event.device() && event.device()->type() == QInputDevice::DeviceType::TouchScreen;
}

} // namespace

CardPromotionTrackingView::CardPromotionTrackingView(Clock& clock, QQuickItem* parent)
    : QQuickItem(parent), clock_(clock)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    // Made inside a window, this item saw no scene change of its own.
    if (window()) {
        installEventMonitor(window());
        scheduleRefresh(false);
    }
}

CardPromotionTrackingView::~CardPromotionTrackingView()
{
    cancelPendingClear();
    removeEventMonitor();
}

void CardPromotionTrackingView::update(const State& state)
{
    const bool framesChanged = state.frames != state_.frames;
    const bool activeChanged = state.activeID != state_.activeID;
    const bool enabledChanged = state.isEnabled != state_.isEnabled;
    const bool boundsChanged = state.interactionBounds != state_.interactionBounds;
    const bool exclusionChanged = state.interactionExclusionFrames != state_.interactionExclusionFrames;
    bool refreshAllowsActivation = false;
    if (state.isEnabled && !state_.isEnabled) {
        refreshAllowsActivation = true;
    } else if (state.isEnabled) {
        refreshAllowsActivation =
            state.activeID.isValid() ? activeChanged : framesChanged || boundsChanged || exclusionChanged;
    }
    logUpdate(state, framesChanged, activeChanged, enabledChanged);
    state_ = state;

    if (!state_.isEnabled) {
        queue([this] { setPointerLocation(std::nullopt); });
    } else if (framesChanged || activeChanged || enabledChanged || boundsChanged || exclusionChanged) {
        scheduleRefresh(refreshAllowsActivation);
    }
}

void CardPromotionTrackingView::setInteractionExclusionFrames(const QList<QRectF>& frames)
{
    // Taken for the next press and move only: the hover is not worked out again from the cursor here.
    state_.interactionExclusionFrames = frames;
}

void CardPromotionTrackingView::logUpdate(const State& next, bool framesChanged, bool activeChanged,
                                          bool enabledChanged)
{
    CardPromotionDiagnostics& diagnostics = CardPromotionDiagnostics::shared();
    if (!next.diagnosticsContext || !diagnostics.enabled || !next.activeID.isValid() ||
        !(framesChanged || activeChanged || enabledChanged)) {
        return;
    }
    const QString activeText = next.activeID.description();
    std::optional<QRectF> frame;
    for (const auto& [id, rect] : next.frames) {
        if (id == next.activeID) {
            frame = rect;
        }
    }
    const QString frameText = frame ? CardPromotionDiagnostics::describeFrame(*frame) : QStringLiteral("nil");
    using D = CardPromotionDiagnostics;
    const QString signature = QStringList{activeText,
                                          frameText,
                                          D::describe(framesChanged),
                                          D::describe(activeChanged),
                                          D::describe(enabledChanged),
                                          D::describe(next.isEnabled)}
                                  .join(QLatin1Char('|'));
    std::optional<QString> message;
    {
        QMutexLocker locker(&diagnostics.lock);
        diagnostics.counters.trackingViewUpdates += 1;
        if (diagnostics.shouldLogDetail(QStringLiteral("trackingView:") + *next.diagnosticsContext, signature,
                                        0.15)) {
            message = *next.diagnosticsContext + QStringLiteral(" trackingView active=") + activeText +
                      QStringLiteral(" frame=") + frameText + QStringLiteral(" framesChanged=") +
                      D::describe(framesChanged) + QStringLiteral(" activeChanged=") +
                      D::describe(activeChanged) + QStringLiteral(" enabledChanged=") +
                      D::describe(enabledChanged) + QStringLiteral(" enabled=") + D::describe(next.isEnabled);
        }
        diagnostics.scheduleSummary();
    }
    diagnostics.log(message);
}

void CardPromotionTrackingView::updateHover(QPointF point, bool allowsNewActivation)
{
    if (!state_.isEnabled) {
        cancelPendingClear();
        setPointerLocation(std::nullopt);
        clearHover();
        return;
    }
    if (!isInsideInteractionBounds(point)) {
        setPointerLocation(std::nullopt);
        schedulePendingClear();
        return;
    }
    setPointerLocation(point);
    if (isInsideExclusionFrame(point)) {
        schedulePendingClear();
        return;
    }
    if (state_.activeID.isValid()) {
        if (const auto frame = frameOf(state_.activeID); frame && containsHalfOpen(grown(*frame, 2), point)) {
            cancelPendingClear();
            activate(state_.activeID, point - frame->topLeft());
            return;
        }
    }
    if (!allowsNewActivation) {
        schedulePendingClear();
        return;
    }
    if (const auto card = cardAt(point)) {
        cancelPendingClear();
        activate(card->first, point - card->second.topLeft());
    } else {
        schedulePendingClear();
    }
}

std::optional<std::pair<CardPromotionKey, QRectF>> CardPromotionTrackingView::cardAt(QPointF point) const
{
    // The topmost card first: later frames are drawn above earlier ones.
    for (auto entry = state_.frames.crbegin(); entry != state_.frames.crend(); ++entry) {
        if (containsHalfOpen(grown(entry->second, 1), point)) {
            return *entry;
        }
    }
    return std::nullopt;
}

std::optional<QRectF> CardPromotionTrackingView::frameOf(const Key& id) const
{
    for (auto entry = state_.frames.crbegin(); entry != state_.frames.crend(); ++entry) {
        if (entry->first == id) {
            return entry->second;
        }
    }
    return std::nullopt;
}

CardPromotionKey CardPromotionTrackingView::targetID(QPointF point) const
{
    if (state_.activeID.isValid()) {
        if (const auto frame = frameOf(state_.activeID); frame && containsHalfOpen(grown(*frame, 1), point)) {
            return state_.activeID;
        }
    }
    const auto card = cardAt(point);
    return card ? card->first : Key();
}

bool CardPromotionTrackingView::acceptsInteraction(QPointF point) const
{
    return isInsideInteractionBounds(point) && !isInsideExclusionFrame(point);
}

bool CardPromotionTrackingView::isInsideInteractionBounds(QPointF point) const
{
    const QRectF bounds =
        state_.interactionBounds.isNull() ? QRectF(0, 0, width(), height()) : state_.interactionBounds;
    return containsHalfOpen(bounds, point);
}

bool CardPromotionTrackingView::isInsideExclusionFrame(QPointF point) const
{
    return std::any_of(state_.interactionExclusionFrames.cbegin(), state_.interactionExclusionFrames.cend(),
                       [point](const QRectF& frame) { return containsHalfOpen(frame, point); });
}

bool CardPromotionTrackingView::isCoveredByExclusionView(QPointF windowPoint) const
{
    return window() && CardPromotionInteractionExclusionRegistry::shared().contains(windowPoint, window());
}

void CardPromotionTrackingView::activate(const Key& id, QPointF localPoint)
{
    cancelPendingClear();
    state_.activeID = id;
    if (onHoverChanged) {
        onHoverChanged(id, localPoint);
    }
}

void CardPromotionTrackingView::clearHover()
{
    cancelPendingClear();
    if (state_.activeID.isValid()) {
        state_.activeID = Key();
        if (onHoverChanged) {
            onHoverChanged(Key(), std::nullopt);
        }
    }
}

void CardPromotionTrackingView::schedulePendingClear()
{
    if (!state_.activeID.isValid() || (pendingClear_ && pendingClear_->isPending())) {
        return;
    }
    pendingClear_ = clock_.schedule(pendingClearMilliseconds, this, [this] { clearHover(); });
}

void CardPromotionTrackingView::cancelPendingClear()
{
    pendingClear_.reset();
}

void CardPromotionTrackingView::setPointerLocation(const std::optional<QPointF>& location)
{
    if (!pointerLocation_ && !location) {
        return;
    }
    if (pointerLocation_ && location &&
        (std::abs(pointerLocation_->x() - location->x()) < 0.5 &&
         std::abs(pointerLocation_->y() - location->y()) < 0.5)) {
        return;
    }
    pointerLocation_ = location;
    if (onPointerLocationChanged) {
        onPointerLocationChanged(location);
    }
}

void CardPromotionTrackingView::installEventMonitor(QQuickWindow* window)
{
    removeEventMonitor();
    monitoredWindow_ = window;
    if (monitoredWindow_) {
        monitoredWindow_->installEventFilter(this);
    }
}

void CardPromotionTrackingView::removeEventMonitor()
{
    if (monitoredWindow_) {
        monitoredWindow_->removeEventFilter(this);
    }
    monitoredWindow_.clear();
}

void CardPromotionTrackingView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        installEventMonitor(value.window);
        if (value.window) {
            scheduleRefresh(false);
        }
    }
}

bool CardPromotionTrackingView::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden host (a page's other tab) keeps its cards' frames; the presses there are for what is shown.
    if (watched != monitoredWindow_ || !isVisible() || handingOnPress_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto& mouse = static_cast<QMouseEvent&>(*event);
        return !isFromTouch(mouse) && handleMonitoredEvent(mouse);
    }
    case QEvent::Leave:
        setPointerLocation(std::nullopt);
        schedulePendingClear();
        return false;
    default:
        return false;
    }
}

bool CardPromotionTrackingView::handleMonitoredEvent(QMouseEvent& event)
{
    const QPointF windowPoint = event.scenePosition();
    const QPointF point = mapFromScene(windowPoint);
    const bool isRelease = event.type() == QEvent::MouseButtonRelease;
    // A release whose press was taken is taken too, whatever else it does.
    const bool tookPress =
        isRelease && ((event.button() == Qt::LeftButton && std::exchange(tookLeftPress_, false)) ||
                      (event.button() == Qt::RightButton && std::exchange(tookRightPress_, false)));
    if (isCoveredByExclusionView(windowPoint)) {
        clearPendingTap();
        setPointerLocation(std::nullopt);
        clearHover();
        return tookPress;
    }
    if (event.type() == QEvent::MouseButtonPress && event.button() == Qt::LeftButton) {
        updateHover(point, true);
        tookLeftPress_ = handleMouseDown(point);
        return tookLeftPress_;
    }
    if (isRelease && event.button() == Qt::LeftButton) {
        handleMouseUp(point);
        updateHover(point, true);
        return tookPress;
    }
    if (event.type() == QEvent::MouseButtonPress && event.button() == Qt::RightButton) {
        updateHover(point, true);
        tookRightPress_ = handleRightMouseDown(point, windowPoint);
        return tookRightPress_;
    }
    if (event.type() == QEvent::MouseMove && tookLeftPress_ && pendingTapStartLocation_ &&
        (event.buttons() & Qt::LeftButton)) {
        const QPointF moved = *pendingTapStartLocation_ - point;
        if (moved.x() * moved.x() + moved.y() * moved.y() > tapMovementTolerance * tapMovementTolerance) {
            handOnPress(event);
        }
    }
    updateHover(point, true);
    return tookPress;
}

void CardPromotionTrackingView::handOnPress(const QMouseEvent& move)
{
    const QPointF start = mapToScene(*pendingTapStartLocation_);
    clearPendingTap();
    tookLeftPress_ = false;
    QMouseEvent press(QEvent::MouseButtonPress, start, start, monitoredWindow_->mapToGlobal(start),
                      Qt::LeftButton, Qt::LeftButton, move.modifiers(), move.pointingDevice());
    press.setTimestamp(move.timestamp());
    handingOnPress_ = true;
    QCoreApplication::sendEvent(monitoredWindow_, &press);
    handingOnPress_ = false;
}

bool CardPromotionTrackingView::handleMouseDown(QPointF point)
{
    const Key target = state_.isEnabled && acceptsInteraction(point) ? targetID(point) : Key();
    if (!target.isValid()) {
        clearPendingTap();
        return false;
    }
    pendingTapID_ = target;
    pendingTapStartLocation_ = point;
    return true;
}

bool CardPromotionTrackingView::handleMouseUp(QPointF point)
{
    bool consumed = false;
    if (state_.isEnabled && acceptsInteraction(point) && pendingTapID_.isValid() &&
        pendingTapStartLocation_) {
        const auto frame = frameOf(pendingTapID_);
        const QPointF moved = *pendingTapStartLocation_ - point;
        if (frame && containsHalfOpen(grown(*frame, 1), point) &&
            moved.x() * moved.x() + moved.y() * moved.y() <= tapMovementTolerance * tapMovementTolerance) {
            const Key tapped = pendingTapID_;
            queue([this, tapped] {
                if (onTap) {
                    onTap(tapped);
                }
            });
            consumed = true;
        }
    }
    clearPendingTap();
    return consumed;
}

bool CardPromotionTrackingView::handleRightMouseDown(QPointF point, QPointF windowPoint)
{
    const Key target = state_.isEnabled && acceptsInteraction(point) ? targetID(point) : Key();
    QObject* menu = target.isValid() && contextMenu ? contextMenu(target) : nullptr;
    if (!menu || menu->property("count").toInt() <= 0) {
        return false;
    }
    // Opened where the pointer is, as a context menu opens.
    if (auto* parent = menu->property("parent").value<QQuickItem*>()) {
        const QPointF at = parent->mapFromScene(windowPoint);
        menu->setProperty("x", at.x());
        menu->setProperty("y", at.y());
    }
    QMetaObject::invokeMethod(menu, "open");
    return true;
}

void CardPromotionTrackingView::clearPendingTap()
{
    pendingTapID_ = Key();
    pendingTapStartLocation_.reset();
}

void CardPromotionTrackingView::refreshFromMouseLocation(bool allowsNewActivation)
{
    if (!window()) {
        return;
    }
    const QPointF windowPoint = window()->mapFromGlobal(QCursor::pos());
    if (isCoveredByExclusionView(windowPoint)) {
        setPointerLocation(std::nullopt);
        clearHover();
        return;
    }
    updateHover(mapFromScene(windowPoint), allowsNewActivation);
}

void CardPromotionTrackingView::scheduleRefresh(bool allowsNewActivation)
{
    queue([this, allowsNewActivation] { refreshFromMouseLocation(allowsNewActivation); });
}

void CardPromotionTrackingView::queue(std::function<void()> action)
{
    std::erase_if(queued_, [](const std::unique_ptr<ScheduledCall>& call) { return !call->isPending(); });
    queued_.push_back(clock_.schedule(0, this, std::move(action)));
}
