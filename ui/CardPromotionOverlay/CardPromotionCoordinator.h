#pragma once

#include "CardPromotionCoordinatorSnapshot.h"
#include "CardPromotionDiagnostics.h"
#include "CardPromotionRenderSignature.h"
#include "Clock.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <memory>
#include <optional>

// The model of one promotion host: which card is promoted under the pointer, when its hover transform
// switches on, which formerly promoted cards still play their exit, and the snapshot the host draws.
// Main thread only. Every operation takes an optional diagnostics context (the host's name while
// diagnostics are on); without one no diagnostics work is done.
class CardPromotionCoordinator : public QObject {
    Q_OBJECT
public:
    using Key = CardPromotionKey;
    using Source = CardPromotionResolvedSource;
    using Sources = QHash<Key, Source>;
    using Context = std::optional<QString>;

    static constexpr qint64 exitRemovalDelayMilliseconds = 260;

    explicit CardPromotionCoordinator(
        Clock& clock = Clock::system(),
        CardPromotionDiagnostics& diagnostics = CardPromotionDiagnostics::shared(),
        QObject* parent = nullptr);
    ~CardPromotionCoordinator() override;

    const CardPromotionCoordinatorSnapshot& snapshot() const { return snapshot_; }

    // Inputs.
    void updateSources(const Sources& incoming, const Context& context, const QString& reason);
    void scrollingChanged(bool isScrolling, bool isEnabled, const Context& context);
    // `id` invalid: the pointer is over no card.
    void trackingChanged(const Key& id, const std::optional<Source>& source,
                         const std::optional<QPointF>& location, bool trackingEnabled, bool isScrolling,
                         const Context& context);
    void exitActive(const Context& context, const QString& reason, bool requiresLiveSource);
    // The host went away: every task stops, every exit and the active promotion end, and the empty state
    // is published, so a host shown again starts with every card in its grid.
    void cancelTasks(const Context& context = std::nullopt);
    bool hasDifferentSourceMembership(const QSet<Key>& ids) const;

    // Output and timing.
    bool publish(const Context& context, const QString& reason);
    void beginExit(Key id, std::optional<QPointF> location, const Context& context, const QString& reason,
                   bool requiresLiveSource);
    void cancelExit(Key id, const Context& context);
    void removeExit(Key id);
    void scheduleTransform(Key id);
    void exitForScroll(const Context& context);
    QList<Key> renderOrder() const;
    QList<CardPromotionRenderedSource> renderedSources() const;
    std::optional<Source> resolvedSource(const Key& id) const;
    std::optional<QPointF> hoverLocation(const Key& id) const;
    std::optional<QRectF> liveFrame(const Key& id) const;

    // State, for the host and tests.
    const Key& activeID() const { return activeID_; }
    const Key& transformActiveID() const { return transformActiveID_; }
    const Key& pendingTransformID() const { return pendingTransformID_; }
    std::optional<QPointF> activeHoverLocation() const { return hoverLocation_; }
    const Sources& sources() const { return sources_; }
    bool isExiting(const Key& id) const { return exitTasks_.contains(id); }
    bool requiresLiveSource(const Key& id) const { return liveSourceRequiredExitIDs_.contains(id); }

signals:
    void snapshotChanged();

private:
    bool pruneExitsWithoutLiveSource();
    void startExitRemoval(const Key& id, const Context& context, const QString& reason);
    QString describe(const std::optional<QRectF>& frame) const;

    Clock& clock_;
    CardPromotionDiagnostics& diagnostics_;
    CardPromotionCoordinatorSnapshot snapshot_;
    Sources sources_;
    // Exiting copies in the order their exits began.
    QList<Key> exitOrder_;
    Sources exitingSources_;
    QHash<Key, std::optional<QPointF>> exitingLocations_;
    Key activeID_;
    std::optional<QPointF> hoverLocation_;
    Key transformActiveID_;
    Key pendingTransformID_;
    std::unique_ptr<ScheduledCall> transformTask_;
    QHash<Key, std::shared_ptr<ScheduledCall>> exitTasks_;
    QSet<Key> liveSourceRequiredExitIDs_;
    QList<CardPromotionRenderSignature> lastRenderSignature_;
    // While set, publishing waits for the caller's own publish.
    bool holdsPublishes_ = false;
};
