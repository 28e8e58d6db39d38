#pragma once

#include "CardPromotionCoordinator.h"
#include "CardPromotionUnifiedRenderedLayer.h"

#include <QJSValue>
#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRectF>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <tuple>

class CardPromotion;
class CardScrollActivity;

// Lets the cards inside it be promoted: the card under the pointer is drawn again, from its payload by
// `promotedContent`, in a layer above the content, so that the copy can grow over its neighbours and
// outside the clipping of the scroll view that holds it; the card in the grid hides meanwhile, and the
// copy stays for a short exit when the pointer leaves. Cards are the items below it with a
// `CardPromotion.id`. Once per frame it maps their bounds into its own space; its coordinator hears of
// them only when the set of cards in view changes.
class CardPromotionHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(
        QString diagnosticsName READ diagnosticsName WRITE setDiagnosticsName NOTIFY diagnosticsNameChanged)
    Q_PROPERTY(
        bool allowsHitTesting READ allowsHitTesting WRITE setAllowsHitTesting NOTIFY allowsHitTestingChanged)
    Q_PROPERTY(QList<QRectF> interactionExclusionFrames READ interactionExclusionFrames WRITE
                   setInteractionExclusionFrames NOTIFY interactionExclusionFramesChanged)
    // Called with a card's payload; returns a Controls Menu (shown when it has items) or null.
    Q_PROPERTY(QJSValue contextMenu READ contextMenu WRITE setContextMenu NOTIFY contextMenuChanged)
    // One promoted copy, with the required properties payload, frame, hoverLocation and transformIsActive.
    Q_PROPERTY(QQmlComponent* promotedContent READ promotedContent WRITE setPromotedContent NOTIFY
                   promotedContentChanged)

public:
    explicit CardPromotionHost(QQuickItem* parent = nullptr);
    ~CardPromotionHost() override;

    bool isEnabled() const { return isEnabled_; }
    void setIsEnabled(bool enabled);
    QString diagnosticsName() const { return diagnosticsName_; }
    void setDiagnosticsName(const QString& name);
    bool allowsHitTesting() const { return allowsHitTesting_; }
    void setAllowsHitTesting(bool allows);
    QList<QRectF> interactionExclusionFrames() const { return interactionExclusionFrames_; }
    void setInteractionExclusionFrames(const QList<QRectF>& frames);
    QJSValue contextMenu() const { return contextMenu_; }
    void setContextMenu(const QJSValue& menu);
    QQmlComponent* promotedContent() const { return promotedContent_; }
    void setPromotedContent(QQmlComponent* content);

    // "CardPromotionUnified<QString>" for a host of string cards without a name of its own.
    QString hostName() const;
    // The host's name while card promotion diagnostics are on.
    std::optional<QString> diagnosticsContext() const;

    // Null while the host is switched off or has not appeared yet.
    CardPromotionCoordinator* coordinator() const { return coordinator_.get(); }
    CardPromotionUnifiedRenderedLayer* renderedLayer() const { return layer_; }
    // Runs one pass now, as the next frame would.
    void resolveSources();

    // The clock of the promotion hosts' models and tracking views made from now on; tests put a manual
    // one in.
    static void setClock(Clock* clock);
    static Clock& clock();

signals:
    void isEnabledChanged();
    void diagnosticsNameChanged();
    void allowsHitTestingChanged();
    void interactionExclusionFramesChanged();
    void contextMenuChanged();
    void promotedContentChanged();
    void tapped(const QVariant& payload);
    // The pointer in host coordinates, undefined when it is over no card area.
    void pointerLocationChanged(const QVariant& location);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void componentComplete() override;

private:
    struct Resolved {
        CardPromotionCoordinator::Sources sources;
        CardPromotionTrackingView::Frames frames;
        QList<QPointer<CardPromotion>> attached;
    };
    Resolved resolve();
    // What each reporting source gave in a pass, in order: its identifier, frame and payload.
    using ReportedSources = QList<std::tuple<CardPromotionKey, QRectF, QVariant>>;
    void requestPass();
    void disappear();
    void applyDrawn(const QSet<CardPromotionKey>& hidden, const QSet<CardPromotionKey>& scrollPreference);
    bool effectiveIsScrolling() const;

    bool isEnabled_ = true;
    QString diagnosticsName_;
    bool allowsHitTesting_ = false;
    QList<QRectF> interactionExclusionFrames_;
    QJSValue contextMenu_;
    QPointer<QQmlComponent> promotedContent_;

    const bool isSwitchedOff_;
    std::unique_ptr<CardPromotionCoordinator> coordinator_;
    QPointer<CardPromotionUnifiedRenderedLayer> layer_;
    CardScrollActivity* scrollActivity_ = nullptr;
    QMetaObject::Connection frameConnection_;
    bool hasAppeared_ = false;
    // What the last pass saw.
    QSet<CardPromotionKey> sourceIDSignature_;
    bool wasEnabled_ = true;
    bool wasScrolling_ = false;
    QString idTypeName_;
    QList<QRectF> lastFrames_;
    ReportedSources lastReported_;
    QList<QPointer<CardPromotion>> sources_;
    // The identifier sets written into the content.
    QSet<CardPromotionKey> hiddenSourceIDs_;
    QSet<CardPromotionKey> scrollPreferenceSourceIDs_;
    QList<QPointer<CardPromotion>> hiddenSources_;
};
