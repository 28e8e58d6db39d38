#pragma once

#include "CardPromotionCoordinator.h"
#include "CardPromotionTrackingView.h"

#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSet>
#include <functional>
#include <optional>

// The layer a promotion host lays over its content: the coordinator's snapshot drawn as promoted
// copies, each at its card's live frame, above the tracking view that feeds the coordinator. It tells
// the host which cards it draws, so that those hide in the grid and keep reporting while scrolling.
class CardPromotionUnifiedRenderedLayer : public QQuickItem {
    Q_OBJECT

public:
    using Key = CardPromotionKey;

    // The host's values of one pass.
    struct Pass {
        CardPromotionCoordinator::Sources resolvedSources;
        CardPromotionTrackingView::Frames trackingFrames;
        bool isEnabled = true;
        bool isTrackingEnabled = true;
        bool effectiveIsScrolling = false;
        QRectF interactionBounds;
        QList<QRectF> interactionExclusionFrames;
        std::optional<QString> diagnosticsContext;
        bool allowsHitTesting = false;
        QPointer<QQmlComponent> content;
    };
    struct Callbacks {
        std::function<void(const QVariant& payload)> onTap;
        std::function<QObject*(const QVariant& payload)> contextMenu;
        std::function<void(const std::optional<QPointF>& location)> onPointerLocationChanged;
        // The cards drawn here, and the same with the active card: the hidden and scroll-preference sets.
        std::function<void(const QSet<Key>& hidden, const QSet<Key>& scrollPreference)> onDrawnChanged;
    };

    CardPromotionUnifiedRenderedLayer(CardPromotionCoordinator& coordinator, Clock& clock,
                                      Callbacks callbacks, QQuickItem* parent);
    ~CardPromotionUnifiedRenderedLayer() override;

    void update(const Pass& pass);
    // New exclusion frames take effect at once, not at the next pass: a press right after the controls
    // they cover appear must not reach the card beneath.
    void updateInteractionExclusionFrames(const QList<QRectF>& frames);
    // The promoted copy drawn for a card, if any; for tests.
    QQuickItem* promotedItem(const Key& id) const { return items_.value(id); }
    CardPromotionTrackingView* trackingView() const { return trackingView_; }

private:
    void evaluate();
    void redraw();
    void sampleHostResolution();
    std::optional<CardPromotionResolvedSource> sourceOf(const CardPromotionRenderedSource& entry) const;

    CardPromotionCoordinator& coordinator_;
    Clock& clock_;
    Callbacks callbacks_;
    Pass pass_;
    QPointer<CardPromotionTrackingView> trackingView_;
    QHash<Key, QQuickItem*> items_;
    std::optional<QSet<Key>> hiddenIDs_;
    std::optional<QSet<Key>> scrollPreferenceIDs_;
};
