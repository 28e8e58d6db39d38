#pragma once

#include <QQuickItem>
#include <functional>

// Values that hold for a subtree, the way views pass them down and report them up: the nearest ancestor
// that holds a value, the items below that inherit it, and a subtree's reports in tree order.
namespace TreeLookup {

// The nearest of `item`'s ancestors (the item itself left out) whose attached object, as `attachedOf`
// finds it without making one, satisfies `holds`.
template <typename Attached, typename AttachedOf, typename Holds>
Attached* nearestAncestor(const QQuickItem& item, AttachedOf attachedOf, Holds holds)
{
    for (QQuickItem* ancestor = item.parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (Attached* attached = attachedOf(ancestor); attached && holds(*attached)) {
            return attached;
        }
    }
    return nullptr;
}

// Visits the attached objects below `item` that inherit its value: a subtree whose root holds a value of
// its own is left out.
template <typename Attached, typename AttachedOf, typename Holds>
void forEachInheritingBelow(QQuickItem& item, AttachedOf attachedOf, Holds holds,
                            const std::function<void(Attached&)>& visit)
{
    for (QQuickItem* child : item.childItems()) {
        Attached* attached = attachedOf(child);
        if (attached && holds(*attached)) {
            continue;
        }
        if (attached) {
            visit(*attached);
        }
        forEachInheritingBelow<Attached>(*child, attachedOf, holds, visit);
    }
}

// Every item of the subtree in tree order: the root first, then each child with its own subtree.
inline void walk(QQuickItem& item, const std::function<void(QQuickItem&)>& visit)
{
    visit(item);
    for (QQuickItem* child : item.childItems()) {
        walk(*child, visit);
    }
}

} // namespace TreeLookup
