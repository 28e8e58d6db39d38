#include "ConstraintSet.h"

ConstraintSet::ConstraintSet(QQuickItem& item, QQuickItem& holder, Kind kind)
    : QObject(&holder), item_(&item), holder_(&holder), kind_(kind), size_(item.size())
{
    const auto reapply = [this] { apply(); };
    if (kind == Kind::pinToSize) {
        connections_ << connect(&item, &QQuickItem::widthChanged, this, reapply)
                     << connect(&item, &QQuickItem::heightChanged, this, reapply);
    } else {
        connections_ << connect(&holder, &QQuickItem::widthChanged, this, reapply)
                     << connect(&holder, &QQuickItem::heightChanged, this, reapply);
        if (kind == Kind::centerInSuperview) {
            connections_ << connect(&item, &QQuickItem::widthChanged, this, reapply)
                         << connect(&item, &QQuickItem::heightChanged, this, reapply);
        }
        // Leaving the parent ends the relation.
        connections_ << connect(&item, &QQuickItem::parentChanged, this, [this] {
            if (item_ && item_->parentItem() != holder_) {
                deleteLater();
                for (const auto& connection : std::as_const(connections_)) {
                    disconnect(connection);
                }
            }
        });
    }
    apply();
}

ConstraintSet* ConstraintSet::activate(QQuickItem& item, Kind kind)
{
    if (kind == Kind::pinToSize) {
        return new ConstraintSet(item, item, kind);
    }
    QQuickItem* parent = item.parentItem();
    Q_ASSERT_X(parent, "ConstraintSet", "Must have a super view to construct constraints");
    if (!parent) {
        return nullptr;
    }
    return new ConstraintSet(item, *parent, kind);
}

void ConstraintSet::deactivate(QQuickItem& item, Kind kind)
{
    QQuickItem* holder = kind == Kind::pinToSize ? &item : item.parentItem();
    if (!holder) {
        return;
    }
    for (ConstraintSet* set : heldBy(*holder, item)) {
        if (set->kind_ == kind) {
            delete set;
            return;
        }
    }
}

QList<ConstraintSet*> ConstraintSet::heldBy(const QQuickItem& holder, const QQuickItem& item)
{
    QList<ConstraintSet*> sets;
    for (ConstraintSet* set : holder.findChildren<ConstraintSet*>(Qt::FindDirectChildrenOnly)) {
        if (set->item_ == &item) {
            sets.append(set);
        }
    }
    return sets;
}

QList<ConstraintSet*> ConstraintSet::relatedConstraints(const QQuickItem& item)
{
    QList<ConstraintSet*> sets = item.findChildren<ConstraintSet*>(Qt::FindDirectChildrenOnly);
    if (const QQuickItem* parent = item.parentItem()) {
        sets << heldBy(*parent, item);
    }
    return sets;
}

QList<ConstraintSet*> ConstraintSet::constraintsInAncestors(const QQuickItem& item)
{
    QList<ConstraintSet*> sets;
    for (const QQuickItem* holder = &item; holder; holder = holder->parentItem()) {
        sets << heldBy(*holder, item);
    }
    return sets;
}

void ConstraintSet::apply()
{
    QQuickItem* item = item_.data();
    QQuickItem* holder = holder_.data();
    if (!item || !holder) {
        return;
    }
    switch (kind_) {
    case Kind::fillSuperview:
        item->setPosition(QPointF(0, 0));
        item->setSize(holder->size());
        break;
    case Kind::centerInSuperview:
        item->setPosition(
            QPointF((holder->width() - item->width()) / 2, (holder->height() - item->height()) / 2));
        break;
    case Kind::pinToSize:
        item->setSize(size_);
        break;
    }
}
