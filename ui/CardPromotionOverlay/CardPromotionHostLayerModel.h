#pragma once

#include "CardPromotionKey.h"
#include "Clock.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <chrono>
#include <memory>
#include <optional>

// The state of the binding-driven promotion host: the caller's active card, the pointer in it, the cards
// still playing their exit, and which card's hover transform is on. Unlike the coordinator it keeps a
// card that the pointer left active, with its transform off, until its exit ends. Main thread only.
class CardPromotionHostLayerModel : public QObject {
    Q_OBJECT

public:
    using Key = CardPromotionKey;

    static constexpr std::chrono::nanoseconds exitRemovalDelay{260'000'000};

    CardPromotionHostLayerModel(QString hostName, Clock& clock, QObject* parent = nullptr);
    ~CardPromotionHostLayerModel() override;

    const Key& activeID() const { return activeID_; }
    // The caller's own write of its active card; the promoted set follows at the next hover or exit.
    void setActiveID(const Key& id);
    std::optional<QPointF> activeHoverLocation() const { return hoverLocation_; }
    const Key& transformActiveID() const { return transformActiveID_; }
    // The set last written: the cards drawn at the last hover, exit or return.
    const QSet<Key>& promotedIDs() const { return promotedIDs_; }

    // The exiting cards first, the active card last.
    QList<Key> renderOrder() const;
    std::optional<QPointF> hoverLocation(const Key& id) const;

    void handleHoverChanged(const Key& id, const std::optional<QPointF>& location, bool isTrackingEnabled,
                            bool effectiveIsScrolling);
    void enabledChanged(bool isEnabled, bool effectiveIsScrolling);
    void scrollingChanged(bool effectiveIsScrolling, bool isEnabled);
    // The host went away: every task stops and is kept, with every exit and the active card as they
    // were; a card whose exit was stopped leaves only when the pointer enters it again.
    void cancelTasks();

signals:
    void activeIDChanged();
    void promotedIDsChanged();
    // Something that the drawn cards show changed.
    void changed();

private:
    void beginExit(Key id, std::optional<QPointF> location);
    void exitActive();
    void cancelExit(const Key& id);
    void scheduleTransform(Key id);
    void exitForScroll();
    void syncPromotedIDs(bool isScrolling);
    bool hoverLocationChanged(const std::optional<QPointF>& location) const;

    QString hostName_;
    Clock& clock_;
    Key activeID_;
    std::optional<QPointF> hoverLocation_;
    QList<Key> exitOrder_;
    QHash<Key, std::optional<QPointF>> exitingLocations_;
    Key transformActiveID_;
    Key pendingTransformID_;
    std::unique_ptr<ScheduledCall> transformTask_;
    QHash<Key, std::shared_ptr<ScheduledCall>> exitTasks_;
    QSet<Key> promotedIDs_;
    bool isScrolling_ = false;
};
