#include "ItemExtensions.h"

#include <algorithm>

namespace ItemExtensions {

namespace {

using Attribute = AnchorConstraint::Attribute;

constexpr char translatesProperty[] = "translatesAutoresizingMaskIntoConstraints";

QList<AnchorConstraint*> relatedToParent(QQuickItem& item,
                                         const QList<std::pair<Attribute, Attribute>>& pairs)
{
    QQuickItem* parent = item.parentItem();
    Q_ASSERT_X(parent, "ItemExtensions", "Must have a super view to construct constraints");
    QList<AnchorConstraint*> set;
    if (!parent) {
        return set;
    }
    for (const auto& [own, parents] : pairs) {
        set << new AnchorConstraint(item, own, parent, parents);
    }
    return set;
}

QList<AnchorConstraint*> build(QQuickItem& item, ConstraintsSet set)
{
    switch (set) {
    case ConstraintsSet::centerInSuperview:
        return centerConstraints(item);
    case ConstraintsSet::fillSuperview:
        return edgeConstraints(item);
    case ConstraintsSet::pinToSize:
        return sizeConstraints(item);
    }
    return {};
}

bool concerns(const AnchorConstraint& constraint, const QQuickItem& item)
{
    return constraint.firstItem() == &item || constraint.secondItem() == &item;
}

void collectHeld(const QQuickItem& holder, const QQuickItem& item, QList<AnchorConstraint*>& into)
{
    for (AnchorConstraint* constraint : item.findChildren<AnchorConstraint*>(Qt::FindDirectChildrenOnly)) {
        if (constraint->holder() == &holder) {
            into << constraint;
        }
    }
    for (const QQuickItem* child : item.childItems()) {
        collectHeld(holder, *child, into);
    }
}

QList<AnchorConstraint*> about(const QList<AnchorConstraint*>& constraints, const QQuickItem& item)
{
    QList<AnchorConstraint*> found;
    std::copy_if(constraints.begin(), constraints.end(), std::back_inserter(found),
                 [&item](const AnchorConstraint* constraint) { return concerns(*constraint, item); });
    return found;
}

void sortByActivation(QList<AnchorConstraint*>& constraints)
{
    std::stable_sort(constraints.begin(), constraints.end(),
                     [](const AnchorConstraint* a, const AnchorConstraint* b) {
                         return a->activationNumber() < b->activationNumber();
                     });
}

} // namespace

QList<AnchorConstraint*> centerConstraints(QQuickItem& item)
{
    return relatedToParent(
        item, {{Attribute::centerX, Attribute::centerX}, {Attribute::centerY, Attribute::centerY}});
}

QList<AnchorConstraint*> edgeConstraints(QQuickItem& item)
{
    return relatedToParent(item, {{Attribute::top, Attribute::top},
                                  {Attribute::left, Attribute::left},
                                  {Attribute::right, Attribute::right},
                                  {Attribute::bottom, Attribute::bottom}});
}

QList<AnchorConstraint*> sizeConstraints(QQuickItem& item)
{
    return {new AnchorConstraint(item, Attribute::width, nullptr, Attribute::width, item.width()),
            new AnchorConstraint(item, Attribute::height, nullptr, Attribute::height, item.height())};
}

void activate(QQuickItem& item, ConstraintsSet set)
{
    setTranslatesAutoresizingMaskIntoConstraints(item, false);
    const QList<AnchorConstraint*> built = build(item, set);
    for (AnchorConstraint* constraint : built) {
        constraint->setProperty(builtByActivation, true);
    }
    activate(built);
}

void deactivate(QQuickItem& item, ConstraintsSet set)
{
    // The set built anew is never the very one that was turned on, and an edge or centre set is held by
    // the parent, not the item: the search goes by equivalence through the constraints related to the
    // item. Those equivalent to a fresh set have the item as first item, so they are among its own.
    const QList<AnchorConstraint*> built = build(item, set);
    const QList<AnchorConstraint*> candidates = constraintsWithSelfAsFirstItem(item);
    for (const AnchorConstraint* wanted : built) {
        const auto match =
            std::find_if(candidates.begin(), candidates.end(), [wanted](const AnchorConstraint* held) {
                return held->isActive() && held->isEquivalent(*wanted);
            });
        if (match == candidates.end()) {
            continue;
        }
        (*match)->setActive(false);
        if ((*match)->property(builtByActivation).toBool()) {
            (*match)->deleteLater();
        }
    }
    qDeleteAll(built);
}

void activate(const QList<AnchorConstraint*>& constraints)
{
    for (AnchorConstraint* constraint : constraints) {
        constraint->setActive(true);
    }
}

void deactivate(const QList<AnchorConstraint*>& constraints)
{
    for (AnchorConstraint* constraint : constraints) {
        constraint->setActive(false);
    }
}

QList<AnchorConstraint*> constraints(const QQuickItem& item)
{
    QList<AnchorConstraint*> held;
    collectHeld(item, item, held);
    sortByActivation(held);
    return held;
}

QList<AnchorConstraint*> relatedConstraints(const QQuickItem& item)
{
    QList<AnchorConstraint*> related = constraints(item);
    if (const QQuickItem* parent = item.parentItem()) {
        related << about(constraints(*parent), item);
    }
    return related;
}

QList<AnchorConstraint*> constraintsWithSelfAsFirstItem(const QQuickItem& item)
{
    // A constraint belongs to its first item: these are the item's own, held by it or by its parent.
    QList<AnchorConstraint*> own;
    QList<AnchorConstraint*> inParent;
    for (AnchorConstraint* constraint : item.findChildren<AnchorConstraint*>(Qt::FindDirectChildrenOnly)) {
        if (constraint->holder() == &item) {
            own << constraint;
        } else if (constraint->holder() && constraint->holder() == item.parentItem()) {
            inParent << constraint;
        }
    }
    sortByActivation(own);
    sortByActivation(inParent);
    return own + inParent;
}

QList<AnchorConstraint*> constraintsInAncestors(const QQuickItem& item)
{
    QList<AnchorConstraint*> found;
    for (const QQuickItem* holder = &item; holder; holder = holder->parentItem()) {
        found << about(constraints(*holder), item);
    }
    return found;
}

bool translatesAutoresizingMaskIntoConstraints(const QQuickItem& item)
{
    const QVariant translates = item.property(translatesProperty);
    return !translates.isValid() || translates.toBool();
}

void setTranslatesAutoresizingMaskIntoConstraints(QQuickItem& item, bool translates)
{
    if (translates == translatesAutoresizingMaskIntoConstraints(item)) {
        return;
    }
    item.setProperty(translatesProperty, translates);
    AnchorConstraint::layOut(item);
}

void setWantsLayer(QQuickItem& item, bool wantsLayer)
{
    if (QObject* layer = item.property("layer").value<QObject*>()) {
        layer->setProperty("enabled", wantsLayer);
    }
}

bool wantsLayer(const QQuickItem& item)
{
    const QObject* layer = item.property("layer").value<QObject*>();
    return layer && layer->property("enabled").toBool();
}

} // namespace ItemExtensions
