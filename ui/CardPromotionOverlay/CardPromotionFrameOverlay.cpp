/*
 * Keeps one item, made from the content component, over the card whose key is active. Setters and
 * the window's per-frame signal all lead to `follow`, which looks up the card's current frame and
 * then creates, moves or removes the item.
 */
#include "CardPromotionFrameOverlay.h"

#include "CardPromotion.h"
#include "CardScrollActivity.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <optional>

CardPromotionFrameOverlay::CardPromotionFrameOverlay(QQuickItem* parent) : QQuickItem(parent)
{
    // Clicks on the overlay itself pass to what lies below; the drawn item handles its own input.
    setAcceptedMouseButtons(Qt::NoButton);
}

CardPromotionFrameOverlay::~CardPromotionFrameOverlay()
{
    delete drawn_;
}

void CardPromotionFrameOverlay::setActiveID(const QVariant& id)
{
    activeID_ = id;
    activeKey_ = CardPromotionKey::fromVariant(id);
    emit activeIDChanged();
    follow();
}

void CardPromotionFrameOverlay::setAllowsHitTesting(bool allows)
{
    if (allowsHitTesting_ != allows) {
        allowsHitTesting_ = allows;
        emit allowsHitTestingChanged();
        follow();
    }
}

void CardPromotionFrameOverlay::setContent(QQmlComponent* content)
{
    if (content_ != content) {
        content_ = content;
        // `follow` creates an item only when there is none, so the old one must go for the new
        // component to be used.
        delete drawn_;
        emit contentChanged();
        follow();
    }
}

void CardPromotionFrameOverlay::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // Drops the previous window, whose frames would otherwise still drive this item.
        disconnect(frameConnection_);
        if (value.window) {
            // Emitted on the GUI thread after animations advance and before scene graph
            // synchronization, so the new position makes the same frame.
            frameConnection_ = connect(value.window, &QQuickWindow::afterAnimating, this,
                                       &CardPromotionFrameOverlay::follow, Qt::DirectConnection);
        }
    }
}

void CardPromotionFrameOverlay::follow()
{
    std::optional<QRectF> frame;
    if (activeKey_.isValid() && parentItem()) {
        // The frames the cards of the parent report: every card, or while a container scrolls the promoted
        // ones.
        CardPromotion::forEachSource(
            *parentItem(), [this](QQuickItem& item) { return &item == this; },
            [&](CardPromotion& source) {
                QQuickItem& item = *source.item();
                const bool reports =
                    !CardScrollActivity::of(&item, true)->containerIsScrolling() || source.isPromoted();
                if (reports && source.key() == activeKey_) {
                    // Mapped into this item's coordinates, the space `drawn_` is placed in. If
                    // several sources match, the last one visited wins.
                    frame = item.mapRectToItem(this, QRectF(0, 0, item.width(), item.height()));
                }
            });
    }
    if (!frame || !content_) {
        delete drawn_;
        return;
    }
    if (!drawn_) {
        QObject* made =
            content_->createWithInitialProperties({{QStringLiteral("frame"), *frame}}, qmlContext(this));
        drawn_ = qobject_cast<QQuickItem*>(made);
        if (!drawn_) {
            delete made;
            return;
        }
        // Keeps the QML garbage collector from deleting the item; the QObject parent set next owns
        // it.
        QQmlEngine::setObjectOwnership(drawn_, QQmlEngine::CppOwnership);
        drawn_->setParent(this);
        drawn_->setParentItem(this);
    } else if (drawn_->property("frame").toRectF() != *frame) {
        drawn_->setProperty("frame", *frame);
    }
    // Disabling also stops input to the item's children.
    drawn_->setEnabled(allowsHitTesting_);
}
