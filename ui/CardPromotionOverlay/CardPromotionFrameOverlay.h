#pragma once

#include "CardPromotionKey.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Draws `content` over the card `activeID` that reports its bounds in the overlay's parent: placed in
// a view, it follows that card's frame (the last card reporting the identifier wins). Nothing is drawn
// for no identifier or one that no card reports; the drawing takes clicks only with `allowsHitTesting`.
class CardPromotionFrameOverlay : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant activeID READ activeID WRITE setActiveID NOTIFY activeIDChanged)
    Q_PROPERTY(
        bool allowsHitTesting READ allowsHitTesting WRITE setAllowsHitTesting NOTIFY allowsHitTestingChanged)
    // The drawing, with the required property frame (in the overlay's coordinates).
    Q_PROPERTY(QQmlComponent* content READ content WRITE setContent NOTIFY contentChanged)

public:
    explicit CardPromotionFrameOverlay(QQuickItem* parent = nullptr);
    ~CardPromotionFrameOverlay() override;

    QVariant activeID() const { return activeID_; }
    void setActiveID(const QVariant& id);
    bool allowsHitTesting() const { return allowsHitTesting_; }
    void setAllowsHitTesting(bool allows);
    QQmlComponent* content() const { return content_; }
    void setContent(QQmlComponent* content);

    QQuickItem* drawn() const { return drawn_; }
    // Follows the card now, as the next frame would.
    void follow();

signals:
    void activeIDChanged();
    void allowsHitTestingChanged();
    void contentChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    QVariant activeID_;
    CardPromotionKey activeKey_;
    bool allowsHitTesting_ = false;
    QPointer<QQmlComponent> content_;
    QPointer<QQuickItem> drawn_;
    QMetaObject::Connection frameConnection_;
};
