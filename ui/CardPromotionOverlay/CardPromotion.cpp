#include "CardPromotion.h"

#include "CardPromotionInteractionExclusionRegistry.h"
#include "VistrelPerformanceIsolation.h"

#include <QtQml/qqml.h>

CardPromotion::CardPromotion(QObject* owner) : QObject(owner), item_(qobject_cast<QQuickItem*>(owner))
{
    if (item_) {
        connect(item_, &QQuickItem::windowChanged, this, &CardPromotion::updateRegistration);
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
