#include "CardPromotionHostLayerModel.h"

#include "CardPromotionDiagnostics.h"

#include <cmath>

CardPromotionHostLayerModel::CardPromotionHostLayerModel(QString hostName, Clock& clock, QObject* parent)
    : QObject(parent), hostName_(std::move(hostName)), clock_(clock)
{
}

CardPromotionHostLayerModel::~CardPromotionHostLayerModel() = default;

void CardPromotionHostLayerModel::setActiveID(const Key& id)
{
    if (activeID_ != id) {
        activeID_ = id;
        emit activeIDChanged();
        emit changed();
    }
}

QList<CardPromotionKey> CardPromotionHostLayerModel::renderOrder() const
{
    QList<Key> order = exitOrder_;
    if (activeID_.isValid()) {
        order.removeAll(activeID_);
        order.append(activeID_);
    }
    return order;
}

std::optional<QPointF> CardPromotionHostLayerModel::hoverLocation(const Key& id) const
{
    return id == activeID_ ? hoverLocation_ : exitingLocations_.value(id);
}

bool CardPromotionHostLayerModel::hoverLocationChanged(const std::optional<QPointF>& location) const
{
    if (!location || !hoverLocation_) {
        return location.has_value() != hoverLocation_.has_value();
    }
    return std::abs(location->x() - hoverLocation_->x()) >= 0.5 ||
           std::abs(location->y() - hoverLocation_->y()) >= 0.5;
}

void CardPromotionHostLayerModel::handleHoverChanged(const Key& id, const std::optional<QPointF>& location,
                                                     bool isTrackingEnabled, bool effectiveIsScrolling)
{
    isScrolling_ = effectiveIsScrolling;
    CardPromotionDiagnostics& diagnostics = CardPromotionDiagnostics::shared();
    if (!isTrackingEnabled) {
        diagnostics.count(&CardPromotionDiagnostics::Counters::suppressedTrackingCallbacks);
        return;
    }
    if (!id.isValid()) {
        exitActive();
        return;
    }
    cancelExit(id);
    if (activeID_ != id) {
        if (activeID_.isValid()) {
            beginExit(activeID_, hoverLocation_);
        }
        transformTask_.reset();
        pendingTransformID_ = Key();
        transformActiveID_ = Key();
        hoverLocation_ = location;
        activeID_ = id;
        emit activeIDChanged();
        diagnostics.recordStateWrite(hostName_, QStringLiteral("active"), effectiveIsScrolling);
        syncPromotedIDs(effectiveIsScrolling);
        scheduleTransform(id);
        emit changed();
        return;
    }
    if (hoverLocationChanged(location)) {
        hoverLocation_ = location;
        diagnostics.recordStateWrite(hostName_, QStringLiteral("location"), effectiveIsScrolling);
        emit changed();
    }
    if (!transformActiveID_.isValid() && !pendingTransformID_.isValid()) {
        scheduleTransform(id);
    }
}

void CardPromotionHostLayerModel::beginExit(Key id, std::optional<QPointF> location)
{
    if (exitTasks_.contains(id)) {
        return;
    }
    if (id == activeID_) {
        transformTask_.reset();
        pendingTransformID_ = Key();
        transformActiveID_ = Key();
    }
    if (!exitingLocations_.contains(id)) {
        exitOrder_.append(id);
    }
    exitingLocations_.insert(id, location);
    syncPromotedIDs(isScrolling_);
    const qint64 delay = std::chrono::duration_cast<std::chrono::milliseconds>(exitRemovalDelay).count();
    exitTasks_.insert(id, clock_.schedule(delay, this, [this, id] {
        if (activeID_ == id && !transformActiveID_.isValid()) {
            activeID_ = Key();
            hoverLocation_.reset();
            emit activeIDChanged();
            CardPromotionDiagnostics::shared().count(&CardPromotionDiagnostics::Counters::stateWrites);
        }
        exitingLocations_.remove(id);
        exitOrder_.removeAll(id);
        // The running task: its handle goes after this call.
        const std::shared_ptr<ScheduledCall> running = exitTasks_.take(id);
        syncPromotedIDs(isScrolling_);
        emit changed();
    }));
    emit changed();
}

void CardPromotionHostLayerModel::exitActive()
{
    if (activeID_.isValid()) {
        beginExit(activeID_, hoverLocation_);
    }
}

void CardPromotionHostLayerModel::cancelExit(const Key& id)
{
    if (!exitTasks_.contains(id) && !exitingLocations_.contains(id)) {
        return;
    }
    exitTasks_.remove(id);
    exitingLocations_.remove(id);
    exitOrder_.removeAll(id);
    syncPromotedIDs(isScrolling_);
}

void CardPromotionHostLayerModel::scheduleTransform(Key id)
{
    if (pendingTransformID_ == id) {
        return;
    }
    pendingTransformID_ = id;
    transformTask_ = clock_.schedule(0, this, [this, id] {
        if (activeID_ == id) {
            transformActiveID_ = id;
            emit changed();
        }
        pendingTransformID_ = Key();
    });
}

void CardPromotionHostLayerModel::enabledChanged(bool isEnabled, bool effectiveIsScrolling)
{
    if (!isEnabled && !effectiveIsScrolling) {
        exitActive();
    }
}

void CardPromotionHostLayerModel::scrollingChanged(bool effectiveIsScrolling, bool isEnabled)
{
    isScrolling_ = effectiveIsScrolling;
    if (effectiveIsScrolling) {
        exitForScroll();
    } else if (!isEnabled) {
        exitActive();
    }
}

void CardPromotionHostLayerModel::exitForScroll()
{
    if (!activeID_.isValid() && !transformActiveID_.isValid() && !pendingTransformID_.isValid()) {
        return;
    }
    exitActive();
    CardPromotionDiagnostics::shared().count(&CardPromotionDiagnostics::Counters::scrollExits);
}

void CardPromotionHostLayerModel::cancelTasks()
{
    if (transformTask_) {
        transformTask_->cancel();
    }
    for (const std::shared_ptr<ScheduledCall>& task : std::as_const(exitTasks_)) {
        task->cancel();
    }
}

void CardPromotionHostLayerModel::syncPromotedIDs(bool isScrolling)
{
    const QList<Key> order = renderOrder();
    const QSet<Key> promoted(order.cbegin(), order.cend());
    if (promoted == promotedIDs_) {
        return;
    }
    promotedIDs_ = promoted;
    emit promotedIDsChanged();
    CardPromotionDiagnostics::shared().recordStateWrite(hostName_, QStringLiteral("promotedIDs"),
                                                        isScrolling);
}
