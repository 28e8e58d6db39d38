#include "CardPromotion.h"

#include "CardPromotionInteractionExclusionRegistry.h"
#include "TreeLookup.h"
#include "VistrelPerformanceIsolation.h"

#include <QtQml/qqml.h>

CardPromotion::CardPromotion(QObject* owner) : QObject(owner), item_(qobject_cast<QQuickItem*>(owner))
{
    if (item_) {
        connect(item_, &QQuickItem::windowChanged, this, &CardPromotion::updateRegistration);
        // A new parent may mean a new card above.
        connect(item_, &QQuickItem::parentChanged, this, &CardPromotion::sourceIsPromotedChanged);
    }
}

CardPromotion::~CardPromotion()
{
    if (isRegistered_) {
        CardPromotionInteractionExclusionRegistry::shared().remove(item_);
    }
}

CardPromotion* CardPromotion::of(QObject* object, bool create)
{
    return qobject_cast<CardPromotion*>(qmlAttachedPropertiesObject<CardPromotion>(object, create));
}

void CardPromotion::setId(const QVariant& id)
{
    if (id_ == id && id_.metaType() == id.metaType()) {
        return;
    }
    id_ = id;
    key_ = CardPromotionKey::fromVariant(id);
    emit idChanged();
}

bool CardPromotion::isSource() const
{
    static const bool sourcesOff =
        VistrelPerformanceIsolation::isModeEnabled(QStringLiteral("noCardPromotionSources"));
    return key_.isValid() && !sourcesOff;
}

void CardPromotion::setPayload(const QVariant& payload)
{
    payload_ = payload;
    emit payloadChanged();
}

void CardPromotion::setHidden(bool hidden)
{
    if (isHidden_ != hidden) {
        isHidden_ = hidden;
        emit isHiddenChanged();
    }
}

void CardPromotion::setIsPromoted(bool promoted)
{
    if (isPromotedSet_ && isPromoted_ == promoted) {
        return;
    }
    isPromotedSet_ = true;
    isPromoted_ = promoted;
    emit isPromotedChanged();
    emit sourceIsPromotedChanged();
    if (item_) {
        TreeLookup::forEachInheritingBelow<CardPromotion>(
            *item_, [](QQuickItem* below) { return of(below, false); },
            [](const CardPromotion& attached) { return attached.isPromotedSet_; },
            [](CardPromotion& attached) { emit attached.sourceIsPromotedChanged(); });
    }
}

bool CardPromotion::sourceIsPromoted() const
{
    static const bool sourcesOff =
        VistrelPerformanceIsolation::isModeEnabled(QStringLiteral("noCardPromotionSources"));
    if (sourcesOff || !item_) {
        return false;
    }
    if (isPromotedSet_) {
        return isPromoted_;
    }
    const CardPromotion* source = TreeLookup::nearestAncestor<CardPromotion>(
        *item_, [](QQuickItem* above) { return of(above, false); },
        [](const CardPromotion& attached) { return attached.isPromotedSet_; });
    return source && source->isPromoted_;
}

void CardPromotion::forEachSource(QQuickItem& root, const std::function<bool(QQuickItem&)>& skips,
                                  const std::function<void(CardPromotion&)>& visit)
{
    for (QQuickItem* child : root.childItems()) {
        if (!child->isVisible() || skips(*child)) {
            continue;
        }
        if (CardPromotion* source = of(child, false); source && source->isSource()) {
            visit(*source);
        } else {
            forEachSource(*child, skips, visit);
        }
    }
}

void CardPromotion::setInteractionExclusion(bool excludes)
{
    if (interactionExclusion_ != excludes) {
        interactionExclusion_ = excludes;
        updateRegistration();
        emit interactionExclusionChanged();
    }
}

void CardPromotion::updateRegistration()
{
    const bool registers = interactionExclusion_ && item_ && item_->window();
    if (registers == isRegistered_) {
        return;
    }
    isRegistered_ = registers;
    if (registers) {
        CardPromotionInteractionExclusionRegistry::shared().add(item_);
    } else {
        CardPromotionInteractionExclusionRegistry::shared().remove(item_);
    }
}
