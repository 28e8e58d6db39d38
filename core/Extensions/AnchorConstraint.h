#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

// One relation of an item's edge, centre or size to an edge, centre or size of another item (or of its
// size to a constant), which Qt Quick anchors give only as a whole: this one is built, queried and
// switched on and off by itself. It belongs to its first item. While active it is held by the nearest
// item that both items lie in (the item itself for a constant) and lays its first item out, unless that
// item's geometry is set by hand (ItemExtensions::translatesAutoresizingMaskIntoConstraints). Left and
// right are absolute: a mirrored layout does not flip them.
class AnchorConstraint : public QObject {
    Q_OBJECT
public:
    enum class Attribute : quint8 { left, right, top, bottom, centerX, centerY, width, height };

    // Built inactive. `second` is null for a width or height equal to `constant`.
    AnchorConstraint(QQuickItem& first, Attribute firstAttribute, QQuickItem* second,
                     Attribute secondAttribute, qreal constant = 0);

    QQuickItem* firstItem() const { return first_.data(); }
    Attribute firstAttribute() const { return firstAttribute_; }
    QQuickItem* secondItem() const { return second_.data(); }
    Attribute secondAttribute() const { return secondAttribute_; }
    qreal constant() const { return constant_; }

    bool isActive() const { return !holder_.isNull(); }
    // Two items in no common item cannot be related: the constraint then stays inactive (logged).
    void setActive(bool active);
    // The item that holds the active constraint; null while inactive.
    QQuickItem* holder() const { return holder_.data(); }
    // Activations are numbered, so a holder lists its constraints in the order they were added.
    quint64 activationNumber() const { return activationNumber_; }

    // The same items, attributes and constant.
    bool isEquivalent(const AnchorConstraint& other) const;

    // Lays `item` out by its active constraints; nothing while its geometry is set by hand.
    static void layOut(QQuickItem& item);

private:
    QPointer<QQuickItem> first_;
    QPointer<QQuickItem> second_;
    Attribute firstAttribute_;
    Attribute secondAttribute_;
    qreal constant_;
    bool relative_;
    QPointer<QQuickItem> holder_;
    quint64 activationNumber_ = 0;
    QList<QMetaObject::Connection> connections_;
};
