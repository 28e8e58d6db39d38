#include "CardPromotionCoordinator.h"

#include <QMutexLocker>
#include <QScopedValueRollback>
#include <cmath>

namespace {

bool hasMoved(const std::optional<QPointF>& from, const std::optional<QPointF>& to)
{
    if (from.has_value() != to.has_value()) {
        return true;
    }
    return from && (std::abs(from->x() - to->x()) >= 0.5 || std::abs(from->y() - to->y()) >= 0.5);
}

} // namespace

CardPromotionCoordinator::CardPromotionCoordinator(Clock& clock, CardPromotionDiagnostics& diagnostics,
                                                   QObject* parent)
    : QObject(parent), clock_(clock), diagnostics_(diagnostics)
{
}

CardPromotionCoordinator::~CardPromotionCoordinator() = default;

QString CardPromotionCoordinator::describe(const std::optional<QRectF>& frame) const
{
    return frame ? CardPromotionDiagnostics::describeFrame(*frame) : QStringLiteral("nil");
}

void CardPromotionCoordinator::updateSources(const Sources& incoming, const Context& context,
                                             const QString& reason)
{
    const Key previousActive = activeID_;
    std::optional<QRectF> previousFrame;
    std::optional<QRectF> incomingFrame;
    bool membershipChanged = false;
    if (context) {
        previousFrame = liveFrame(previousActive);
        if (const auto found = incoming.constFind(previousActive); found != incoming.cend()) {
            incomingFrame = found->frame;
        }
        membershipChanged = incoming.size() != sources_.size() ||
                            std::any_of(incoming.keyBegin(), incoming.keyEnd(),
                                        [this](const Key& id) { return !sources_.contains(id); });
    }

    sources_ = incoming;
    const bool removedExit = pruneExitsWithoutLiveSource();
    bool missing = false;
    if (activeID_.isValid() && !sources_.contains(activeID_)) {
        exitActive(context, QStringLiteral("missingSource"), false);
        missing = true;
    }
    const bool published = publish(context, QStringLiteral("updateSources:") + reason +
                                                (removedExit ? QStringLiteral(":sourceMissing") : QString()));

    if (!context || !diagnostics_.enabled || (!previousActive.isValid() && !missing)) {
        return;
    }
    const QString signature = QStringList{reason,
                                          previousActive.description(),
                                          describe(previousFrame),
                                          describe(incomingFrame),
                                          CardPromotionDiagnostics::describe(membershipChanged),
                                          CardPromotionDiagnostics::describe(missing),
                                          CardPromotionDiagnostics::describe(published)}
                                  .join(QLatin1Char('|'));
    std::optional<QString> message;
    {
        QMutexLocker locker(&diagnostics_.lock);
        diagnostics_.counters.sourceUpdates += 1;
        if (diagnostics_.shouldLogDetail(QStringLiteral("updateSources:") + *context, signature, 0.15)) {
            message = *context + QStringLiteral(" updateSources reason=") + reason +
                      QStringLiteral(" active=") + previousActive.description() +
                      QStringLiteral(" previous=") + describe(previousFrame) + QStringLiteral(" incoming=") +
                      describe(incomingFrame) + QStringLiteral(" sourceMembershipChanged=") +
                      CardPromotionDiagnostics::describe(membershipChanged) + QStringLiteral(" missing=") +
                      CardPromotionDiagnostics::describe(missing) + QStringLiteral(" published=") +
                      CardPromotionDiagnostics::describe(published);
        }
        diagnostics_.scheduleSummary();
    }
    diagnostics_.log(message);
}

bool CardPromotionCoordinator::pruneExitsWithoutLiveSource()
{
    bool removed = false;
    const QList<Key> exiting = exitingSources_.keys();
    for (const Key& id : exiting) {
        if (!sources_.contains(id)) {
            removeExit(id);
            removed = true;
        }
    }
    return removed;
}

void CardPromotionCoordinator::scrollingChanged(bool isScrolling, bool isEnabled, const Context& context)
{
    if (context && diagnostics_.enabled &&
        (isScrolling || activeID_.isValid() || transformActiveID_.isValid() ||
         pendingTransformID_.isValid())) {
        const QString signature =
            QStringList{CardPromotionDiagnostics::describe(isScrolling),
                        CardPromotionDiagnostics::describe(isEnabled), activeID_.description(),
                        CardPromotionDiagnostics::describe(transformActiveID_.isValid()),
                        CardPromotionDiagnostics::describe(pendingTransformID_.isValid())}
                .join(QLatin1Char('|'));
        std::optional<QString> message;
        {
            QMutexLocker locker(&diagnostics_.lock);
            if (diagnostics_.shouldLogDetail(QStringLiteral("scrolling:") + *context, signature, 0)) {
                message = *context + QStringLiteral(" scrollingChanged scrolling=") +
                          CardPromotionDiagnostics::describe(isScrolling) + QStringLiteral(" enabled=") +
                          CardPromotionDiagnostics::describe(isEnabled) + QStringLiteral(" active=") +
                          activeID_.description() + QStringLiteral(" transformActive=") +
                          CardPromotionDiagnostics::describe(transformActiveID_.isValid()) +
                          QStringLiteral(" pendingTransform=") +
                          CardPromotionDiagnostics::describe(pendingTransformID_.isValid());
                diagnostics_.scheduleSummary();
            }
        }
        diagnostics_.log(message);
    }
    if (isScrolling) {
        exitForScroll(context);
    } else if (!isEnabled) {
        exitActive(context, QStringLiteral("disabledAfterScroll"), false);
    }
}

void CardPromotionCoordinator::trackingChanged(const Key& id, const std::optional<Source>& source,
                                               const std::optional<QPointF>& location, bool trackingEnabled,
                                               bool isScrolling, const Context& context)
{
    if (!trackingEnabled) {
        if (context) {
            diagnostics_.count(&CardPromotionDiagnostics::Counters::suppressedTrackingCallbacks);
        }
        return;
    }
    if (!id.isValid() || !source) {
        exitActive(context, QStringLiteral("trackingNoSource"), false);
        return;
    }
    sources_.insert(id, *source);
    {
        // Taking the card back and ending the previous one reach the screen with the promotion below, in
        // one snapshot: one publish per pointer event.
        const QScopedValueRollback holding(holdsPublishes_, activeID_ != id);
        cancelExit(id, context);
        if (activeID_ != id && activeID_.isValid()) {
            beginExit(activeID_, hoverLocation_, context, QStringLiteral("activeChanged"), false);
        }
    }

    if (activeID_ != id) {
        if (transformTask_) {
            transformTask_->cancel();
        }
        pendingTransformID_ = Key();
        transformActiveID_ = Key();
        hoverLocation_ = location;
        activeID_ = id;
        if (context) {
            diagnostics_.recordStateWrite(*context, QStringLiteral("active"), isScrolling);
        }
        publish(context, QStringLiteral("trackedActive"));
        scheduleTransform(id);
        return;
    }
    if (hasMoved(hoverLocation_, location)) {
        hoverLocation_ = location;
        if (context) {
            diagnostics_.recordStateWrite(*context, QStringLiteral("location"), isScrolling);
        }
        publish(context, QStringLiteral("trackedLocation"));
    }
    if (!transformActiveID_.isValid() && !pendingTransformID_.isValid()) {
        scheduleTransform(id);
    }
}

void CardPromotionCoordinator::exitActive(const Context& context, const QString& reason,
                                          bool requiresLiveSource)
{
    if (activeID_.isValid()) {
        beginExit(activeID_, hoverLocation_, context, reason, requiresLiveSource);
    }
}

void CardPromotionCoordinator::cancelTasks(const Context& context)
{
    transformTask_.reset();
    exitTasks_.clear();
    liveSourceRequiredExitIDs_.clear();
    exitOrder_.clear();
    exitingSources_.clear();
    exitingLocations_.clear();
    activeID_ = Key();
    hoverLocation_.reset();
    transformActiveID_ = Key();
    pendingTransformID_ = Key();
    publish(context, QStringLiteral("disappear"));
}

bool CardPromotionCoordinator::hasDifferentSourceMembership(const QSet<Key>& ids) const
{
    if (ids.size() != sources_.size()) {
        return true;
    }
    return std::any_of(ids.cbegin(), ids.cend(), [this](const Key& id) { return !sources_.contains(id); });
}

QList<CardPromotionKey> CardPromotionCoordinator::renderOrder() const
{
    QList<Key> order = exitOrder_;
    if (activeID_.isValid()) {
        order.removeAll(activeID_);
        order.append(activeID_);
    }
    return order;
}

QList<CardPromotionRenderedSource> CardPromotionCoordinator::renderedSources() const
{
    QList<CardPromotionRenderedSource> list;
    for (const Key& id : renderOrder()) {
        list.append({id, std::nullopt, hoverLocation(id), transformActiveID_ == id});
    }
    return list;
}

std::optional<CardPromotionResolvedSource> CardPromotionCoordinator::resolvedSource(const Key& id) const
{
    const Sources& first = id == activeID_ ? sources_ : exitingSources_;
    const Sources& second = id == activeID_ ? exitingSources_ : sources_;
    if (const auto found = first.constFind(id); found != first.cend()) {
        return *found;
    }
    if (const auto found = second.constFind(id); found != second.cend()) {
        return *found;
    }
    return std::nullopt;
}

std::optional<QPointF> CardPromotionCoordinator::hoverLocation(const Key& id) const
{
    if (id == activeID_) {
        return hoverLocation_;
    }
    return exitingLocations_.value(id);
}

std::optional<QRectF> CardPromotionCoordinator::liveFrame(const Key& id) const
{
    if (const auto found = sources_.constFind(id); found != sources_.cend()) {
        return found->frame;
    }
    return std::nullopt;
}

bool CardPromotionCoordinator::publish(const Context& context, const QString& reason)
{
    if (holdsPublishes_) {
        return false;
    }
    const QList<CardPromotionRenderedSource> list = renderedSources();
    QList<CardPromotionRenderSignature> signature;
    signature.reserve(list.size());
    for (const CardPromotionRenderedSource& rendered : list) {
        signature.append(CardPromotionRenderSignature(rendered));
    }
    const bool renderChanged = signature != lastRenderSignature_;
    const bool activeChanged = snapshot_.activeID != activeID_;
    const bool published = renderChanged || activeChanged;
    if (published) {
        lastRenderSignature_ = signature;
        snapshot_ = CardPromotionCoordinatorSnapshot{activeID_, list};
        emit snapshotChanged();
    }

    if (!context || !diagnostics_.enabled) {
        return published;
    }
    QStringList renderedFrames;
    for (const CardPromotionRenderedSource& rendered : list) {
        if (const auto frame = liveFrame(rendered.id)) {
            renderedFrames.append(rendered.id.description() + QLatin1Char('=') +
                                  CardPromotionDiagnostics::describeFrame(*frame));
        }
    }
    if (!activeID_.isValid() && renderedFrames.isEmpty()) {
        return published;
    }
    const QString active = activeID_.description();
    const QString tracking = describe(liveFrame(activeID_));
    const QString framesText =
        renderedFrames.isEmpty() ? QStringLiteral("[]") : renderedFrames.join(QLatin1Char(';'));
    const QString logSignature = QStringList{reason,
                                             CardPromotionDiagnostics::describe(published),
                                             QStringLiteral("false"),
                                             CardPromotionDiagnostics::describe(published && renderChanged),
                                             CardPromotionDiagnostics::describe(published && activeChanged),
                                             active,
                                             tracking,
                                             tracking,
                                             framesText}
                                     .join(QLatin1Char('|'));
    std::optional<QString> message;
    {
        QMutexLocker locker(&diagnostics_.lock);
        (published ? diagnostics_.counters.publishedSnapshots : diagnostics_.counters.skippedPublishes) += 1;
        if (diagnostics_.shouldLogDetail(QStringLiteral("publish:") + *context, logSignature,
                                         published ? 0.15 : 0.5)) {
            message = *context + QStringLiteral(" publish reason=") + reason + QStringLiteral(" published=") +
                      CardPromotionDiagnostics::describe(published) +
                      QStringLiteral(" trackingChanged=false") + QStringLiteral(" renderChanged=") +
                      CardPromotionDiagnostics::describe(renderChanged) + QStringLiteral(" activeChanged=") +
                      CardPromotionDiagnostics::describe(activeChanged) + QStringLiteral(" active=") +
                      active + QStringLiteral(" tracking=") + tracking + QStringLiteral(" rendered=") +
                      tracking + QStringLiteral(" renderedFrames=") + framesText;
        }
        diagnostics_.scheduleSummary();
    }
    diagnostics_.log(message);
    return published;
}

void CardPromotionCoordinator::beginExit(Key id, std::optional<QPointF> location, const Context& context,
                                         const QString& reason, bool requiresLiveSource)
{
    const auto logExit = [&](const std::optional<QRectF>& captured, bool alreadyExiting) {
        if (!context || !diagnostics_.enabled) {
            return;
        }
        const QString card = id.description();
        const QString capturedText = describe(captured);
        const QString locationText = CardPromotionDiagnostics::describeLocation(location);
        const QString signature = QStringList{reason, card, capturedText, locationText,
                                              CardPromotionDiagnostics::describe(alreadyExiting)}
                                      .join(QLatin1Char('|'));
        std::optional<QString> message;
        {
            QMutexLocker locker(&diagnostics_.lock);
            if (diagnostics_.shouldLogDetail(
                    QStringLiteral("beginExit:") + *context + QLatin1Char(':') + card, signature, 0)) {
                message = *context + QStringLiteral(" beginExit reason=") + reason + QStringLiteral(" id=") +
                          card + QStringLiteral(" captured=") + capturedText + QStringLiteral(" location=") +
                          locationText + QStringLiteral(" alreadyExiting=") +
                          CardPromotionDiagnostics::describe(alreadyExiting);
                diagnostics_.scheduleSummary();
            }
        }
        diagnostics_.log(message);
    };

    if (exitTasks_.contains(id)) {
        const bool newlyRequired = requiresLiveSource && !liveSourceRequiredExitIDs_.contains(id);
        if (requiresLiveSource) {
            liveSourceRequiredExitIDs_.insert(id);
        }
        const auto captured = exitingSources_.constFind(id);
        logExit(captured != exitingSources_.cend() ? std::optional<QRectF>(captured->frame) : std::nullopt,
                true);
        if (newlyRequired) {
            publish(context, QStringLiteral("beginExit:") + reason + QStringLiteral(":liveSourceRequired"));
        }
        return;
    }

    const std::optional<Source> captured = resolvedSource(id);
    if (captured) {
        if (!exitingSources_.contains(id)) {
            exitOrder_.append(id);
        }
        exitingSources_.insert(id, *captured);
    }
    if (requiresLiveSource) {
        liveSourceRequiredExitIDs_.insert(id);
    } else {
        liveSourceRequiredExitIDs_.remove(id);
    }
    logExit(captured ? std::optional<QRectF>(captured->frame) : std::nullopt, false);
    if (id == activeID_) {
        transformTask_.reset();
        pendingTransformID_ = Key();
        transformActiveID_ = Key();
        activeID_ = Key();
        hoverLocation_.reset();
    }
    exitingLocations_.insert(id, location);
    publish(context, QStringLiteral("beginExit:") + reason);
    startExitRemoval(id, context, reason);
}

void CardPromotionCoordinator::startExitRemoval(const Key& id, const Context& context, const QString& reason)
{
    exitTasks_.insert(id, clock_.schedule(exitRemovalDelayMilliseconds, this, [this, id, context, reason] {
        removeExit(id);
        publish(context, QStringLiteral("exitRemoval:") + reason);
    }));
}

void CardPromotionCoordinator::cancelExit(Key id, const Context& context)
{
    if (!exitTasks_.contains(id) && !exitingSources_.contains(id)) {
        return;
    }
    removeExit(id);
    if (context && diagnostics_.enabled) {
        std::optional<QString> message;
        {
            QMutexLocker locker(&diagnostics_.lock);
            message = diagnostics_.recordCancelExit(*context, id.description());
        }
        diagnostics_.log(message);
    }
    publish(context, QStringLiteral("cancelExit"));
}

void CardPromotionCoordinator::removeExit(Key id)
{
    // The removal task may be the one running: keep its handle alive until this call returns.
    const std::shared_ptr<ScheduledCall> task = exitTasks_.take(id);
    if (task) {
        task->cancel();
    }
    exitingLocations_.remove(id);
    if (exitingSources_.remove(id)) {
        exitOrder_.removeAll(id);
    }
    liveSourceRequiredExitIDs_.remove(id);
}

void CardPromotionCoordinator::scheduleTransform(Key id)
{
    if (pendingTransformID_ == id) {
        return;
    }
    pendingTransformID_ = id;
    // One turn of the main thread, after the update that the promoting publish caused.
    transformTask_ = clock_.schedule(0, this, [this, id] {
        if (activeID_ == id) {
            transformActiveID_ = id;
            publish(std::nullopt, QStringLiteral("activateTransform"));
        }
        pendingTransformID_ = Key();
    });
}

void CardPromotionCoordinator::exitForScroll(const Context& context)
{
    if (!activeID_.isValid() && exitingSources_.isEmpty()) {
        return;
    }
    const bool hadUnboundExit =
        std::any_of(exitingSources_.keyBegin(), exitingSources_.keyEnd(),
                    [this](const Key& id) { return !liveSourceRequiredExitIDs_.contains(id); });
    for (auto it = exitingSources_.keyBegin(); it != exitingSources_.keyEnd(); ++it) {
        liveSourceRequiredExitIDs_.insert(*it);
    }
    const bool removed = pruneExitsWithoutLiveSource();
    exitActive(context, QStringLiteral("scroll"), true);
    if (hadUnboundExit) {
        publish(context,
                removed ? QStringLiteral("scrollSourceMissing") : QStringLiteral("scrollLiveSourceRequired"));
    } else if (removed) {
        publish(context, QStringLiteral("scrollSourceMissing"));
    }
    if (context) {
        diagnostics_.count(&CardPromotionDiagnostics::Counters::scrollExits);
    }
}
