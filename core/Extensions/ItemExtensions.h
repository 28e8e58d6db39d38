#pragma once

#include "AnchorConstraint.h"

#include <QList>
#include <QQuickItem>
#include <QRectF>

// Layout shortcuts for items: constraint sets against the parent item, queries over the constraints
// about an item, and a factory.
namespace ItemExtensions {

enum class ConstraintsSet : quint8 { centerInSuperview, fillSuperview, pinToSize };

// Marks a constraint that only the activation of its set knows of, so that it goes when it ends.
inline constexpr char builtByActivation[] = "builtByActivation";

// Each built anew and inactive, owned by the item. The centre and edge sets need a parent item (a caller
// error otherwise: asserts, and in a release build gives an empty list).
QList<AnchorConstraint*> centerConstraints(QQuickItem& item);
QList<AnchorConstraint*> edgeConstraints(QQuickItem& item);
QList<AnchorConstraint*> sizeConstraints(QQuickItem& item);

// Hands the item's geometry to its constraints and turns on the matching set, one by one in order.
void activate(QQuickItem& item, ConstraintsSet set);
// Turns off, for each constraint of the matching set, the first active one equivalent to it among the
// item's related constraints; nothing for those without one.
void deactivate(QQuickItem& item, ConstraintsSet set);
void activate(const QList<AnchorConstraint*>& constraints);
void deactivate(const QList<AnchorConstraint*>& constraints);

// The active constraints the item holds, in the order they were turned on.
QList<AnchorConstraint*> constraints(const QQuickItem& item);
// The item's own constraints, then those its parent holds about it.
QList<AnchorConstraint*> relatedConstraints(const QQuickItem& item);
// Of the related constraints, those whose first item is this one.
QList<AnchorConstraint*> constraintsWithSelfAsFirstItem(const QQuickItem& item);
// The constraints about the item held by the item, its parent, its grandparent and so on, in that order.
QList<AnchorConstraint*> constraintsInAncestors(const QQuickItem& item);

// True (the default) while the item's geometry is set by hand; false hands it to its constraints.
bool translatesAutoresizingMaskIntoConstraints(const QQuickItem& item);
void setTranslatesAutoresizingMaskIntoConstraints(QQuickItem& item, bool translates);
// Turns the item's offscreen layer on or off.
void setWantsLayer(QQuickItem& item, bool wantsLayer);
bool wantsLayer(const QQuickItem& item);

// A new item of that type at the frame, laid out by constraints when `usesAutoLayout`, drawn through a
// layer when `wantsLayer`; the caller owns it.
template <typename T = QQuickItem> T* make(const QRectF& frame, bool usesAutoLayout, bool wantsLayer)
{
    auto* item = new T();
    item->setPosition(frame.topLeft());
    item->setSize(frame.size());
    setTranslatesAutoresizingMaskIntoConstraints(*item, !usesAutoLayout);
    setWantsLayer(*item, wantsLayer);
    return item;
}

} // namespace ItemExtensions
