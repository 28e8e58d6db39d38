#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>

// Geometry of an item bound to its parent item (centre, edges) or to a fixed size, kept up to date in
// C++. A set is held by the item that the constraints relate (the parent for centre and edges, the item
// itself for its size), so the queries below find it there. Left and right are absolute: a mirrored
// layout does not flip them.
class ConstraintSet : public QObject {
    Q_OBJECT
public:
    enum class Kind : quint8 { centerInSuperview, fillSuperview, pinToSize };

    // Turns the set on; centre and edges need a parent item (a caller error otherwise: asserts, and in
    // a release build gives null).
    static ConstraintSet* activate(QQuickItem& item, Kind kind);
    // Turns off the first active set of that kind on the item; nothing when there is none.
    static void deactivate(QQuickItem& item, Kind kind);

    // The sets the item holds, then those its parent holds for it.
    static QList<ConstraintSet*> relatedConstraints(const QQuickItem& item);
    // The sets about the item held by the item, its parent, its grandparent and so on, in that order.
    static QList<ConstraintSet*> constraintsInAncestors(const QQuickItem& item);

    Kind kind() const { return kind_; }
    QQuickItem* item() const { return item_.data(); }
    QQuickItem* holder() const { return holder_.data(); }

private:
    ConstraintSet(QQuickItem& item, QQuickItem& holder, Kind kind);
    void apply();
    static QList<ConstraintSet*> heldBy(const QQuickItem& holder, const QQuickItem& item);

    QPointer<QQuickItem> item_;
    QPointer<QQuickItem> holder_;
    Kind kind_;
    QSizeF size_;
    QList<QMetaObject::Connection> connections_;
};
