#pragma once

#include "CardPromotionKey.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

// What a card tells the promotion host above it, attached to items as `CardPromotion`: its identifier
// (any value; the item reports its bounds under it) and the payload the host draws the promoted copy
// from. The host answers with `isHidden` while it draws the card itself; the card binds its opacity to it
// (so it keeps its place and goes on reporting). `interactionExclusion` marks a floating item instead:
// the pointer over it counts as over no card.
//
// A card of the binding-driven host reports its bounds only and is told by its owner whether it is
// promoted (`isPromoted`); the items at and below it read that as `sourceIsPromoted`, so their drawing
// can step aside while the host draws the card.
class CardPromotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CardPromotion is attached to items")
    QML_ATTACHED(CardPromotion)
    Q_PROPERTY(QVariant id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QVariant payload READ payload WRITE setPayload NOTIFY payloadChanged)
    Q_PROPERTY(bool isHidden READ isHidden NOTIFY isHiddenChanged)
    Q_PROPERTY(bool isPromoted READ isPromoted WRITE setIsPromoted NOTIFY isPromotedChanged)
    Q_PROPERTY(bool sourceIsPromoted READ sourceIsPromoted NOTIFY sourceIsPromotedChanged)
    Q_PROPERTY(bool interactionExclusion READ interactionExclusion WRITE setInteractionExclusion NOTIFY
                   interactionExclusionChanged)

public:
    explicit CardPromotion(QObject* owner);
    ~CardPromotion() override;
    static CardPromotion* qmlAttachedProperties(QObject* owner) { return new CardPromotion(owner); }
    // The attached object of an item, made when `create` is set.
    static CardPromotion* of(QObject* object, bool create = true);

    QVariant id() const { return id_; }
    void setId(const QVariant& id);
    const CardPromotionKey& key() const { return key_; }
    // A source reports when it has an identifier and sources are not switched off.
    bool isSource() const;
    QVariant payload() const { return payload_; }
    void setPayload(const QVariant& payload);
    bool isHidden() const { return isHidden_; }
    void setHidden(bool hidden);
    bool isPromoted() const { return isPromoted_; }
    void setIsPromoted(bool promoted);
    // The promoted flag of the nearest card at or above this item; false where none says.
    bool sourceIsPromoted() const;
    bool interactionExclusion() const { return interactionExclusion_; }
    void setInteractionExclusion(bool excludes);
    QQuickItem* item() const { return item_; }

    // The cards in `root`'s subtree in tree order, shown ones only; `skips` leaves out a subtree (a host's
    // own layer, a nested host). A card's own subtree holds no further cards.
    static void forEachSource(QQuickItem& root, const std::function<bool(QQuickItem&)>& skips,
                              const std::function<void(CardPromotion&)>& visit);

signals:
    void idChanged();
    void payloadChanged();
    void isHiddenChanged();
    void isPromotedChanged();
    void sourceIsPromotedChanged();
    void interactionExclusionChanged();

private:
    void updateRegistration();

    QPointer<QQuickItem> item_;
    QVariant id_;
    CardPromotionKey key_;
    QVariant payload_;
    bool isHidden_ = false;
    bool isPromoted_ = false;
    bool isPromotedSet_ = false;
    bool interactionExclusion_ = false;
    bool isRegistered_ = false;
};
