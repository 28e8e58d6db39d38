#include "ItemExtensions.h"
#include "ViewController.h"

#include <QQuickItem>
#include <gtest/gtest.h>

using namespace ItemExtensions;
using Attribute = AnchorConstraint::Attribute;

namespace {

struct Tree {
    Tree()
    {
        parent.setParentItem(&grandparent);
        child.setParentItem(&parent);
        parent.setSize({300, 200});
    }
    QQuickItem grandparent;
    QQuickItem parent;
    QQuickItem child;
};

QList<Attribute> firstAttributes(const QList<AnchorConstraint*>& constraints)
{
    QList<Attribute> attributes;
    for (const AnchorConstraint* constraint : constraints) {
        attributes << constraint->firstAttribute();
    }
    return attributes;
}

class Probe : public QQuickItem {};

} // namespace

TEST(ItemExtensions, FillFollowsTheParentWithAbsoluteEdges)
{
    Tree tree;
    activate(tree.child, ConstraintsSet::fillSuperview);
    EXPECT_FALSE(translatesAutoresizingMaskIntoConstraints(tree.child));
    EXPECT_EQ(tree.child.position(), QPointF(0, 0));
    EXPECT_EQ(tree.child.size(), QSizeF(300, 200));
    tree.parent.setWidth(500);
    EXPECT_EQ(tree.child.width(), 500);
    EXPECT_EQ(tree.child.x(), 0) << "left stays left in any layout direction";

    deactivate(tree.child, ConstraintsSet::fillSuperview);
    EXPECT_TRUE(constraints(tree.parent).isEmpty()) << "the set built anew matches the one turned on";
    tree.parent.setWidth(100);
    EXPECT_EQ(tree.child.width(), 500);
}

TEST(ItemExtensions, CentreAndSize)
{
    Tree tree;
    tree.child.setSize({120, 40});
    activate(tree.child, ConstraintsSet::pinToSize);
    activate(tree.child, ConstraintsSet::centerInSuperview);
    EXPECT_EQ(tree.child.position(), QPointF(90, 80));
    tree.parent.setSize({400, 400});
    tree.child.setWidth(10);
    EXPECT_EQ(tree.child.size(), QSizeF(120, 40));
    EXPECT_EQ(tree.child.position(), QPointF(140, 180));
}

TEST(ItemExtensions, SetsAreBuiltInactiveInOrderAndTurnedOnAsAList)
{
    Tree tree;
    tree.child.setSize({120, 40});
    const QList<AnchorConstraint*> edges = edgeConstraints(tree.child);
    EXPECT_EQ(firstAttributes(edges),
              (QList<Attribute>{Attribute::top, Attribute::left, Attribute::right, Attribute::bottom}));
    EXPECT_EQ(firstAttributes(centerConstraints(tree.child)),
              (QList<Attribute>{Attribute::centerX, Attribute::centerY}));
    const QList<AnchorConstraint*> size = sizeConstraints(tree.child);
    EXPECT_EQ(firstAttributes(size), (QList<Attribute>{Attribute::width, Attribute::height}));
    EXPECT_EQ(size[0]->constant(), 120);
    EXPECT_EQ(size[1]->constant(), 40);
    for (const AnchorConstraint* constraint : edges + size) {
        EXPECT_FALSE(constraint->isActive());
    }
    EXPECT_TRUE(relatedConstraints(tree.child).isEmpty());

    activate(edges);
    EXPECT_EQ(relatedConstraints(tree.child), edges);
    EXPECT_EQ(edges[0]->holder(), &tree.parent);
    EXPECT_EQ(tree.child.size(), QSizeF(120, 40)) << "the geometry stays set by hand until handed over";
    setTranslatesAutoresizingMaskIntoConstraints(tree.child, false);
    EXPECT_EQ(tree.child.size(), QSizeF(300, 200));

    deactivate(edges);
    EXPECT_TRUE(relatedConstraints(tree.child).isEmpty());
    tree.parent.setWidth(10);
    EXPECT_EQ(tree.child.width(), 300);
}

TEST(ItemExtensions, DeactivatingASetLeavesOthersAndSkipsWhatIsNotThere)
{
    Tree tree;
    tree.child.setSize({120, 40});
    activate(tree.child, ConstraintsSet::pinToSize);
    deactivate(tree.child, ConstraintsSet::fillSuperview);
    deactivate(tree.child, ConstraintsSet::centerInSuperview);
    EXPECT_EQ(firstAttributes(relatedConstraints(tree.child)),
              (QList<Attribute>{Attribute::width, Attribute::height}));

    // A size set built for other bounds is another constraint: nothing matches it.
    setTranslatesAutoresizingMaskIntoConstraints(tree.child, true);
    tree.child.setSize({10, 10});
    deactivate(tree.child, ConstraintsSet::pinToSize);
    EXPECT_EQ(relatedConstraints(tree.child).size(), 2);
}

TEST(ItemExtensions, QueriesFindTheConstraintsWhereTheyAreHeld)
{
    Tree tree;
    const QList<AnchorConstraint*> size = sizeConstraints(tree.child);
    const QList<AnchorConstraint*> fill = edgeConstraints(tree.child);
    const QList<AnchorConstraint*> parentFill = edgeConstraints(tree.parent);
    activate(size);
    activate(fill);
    activate(parentFill);
    // The parent holds a constraint between the child and the grandchild's sibling: not about the parent.
    QQuickItem sibling(&tree.parent);
    sibling.setParentItem(&tree.parent);
    AnchorConstraint beside(sibling, Attribute::left, &tree.child, Attribute::right);
    beside.setActive(true);
    EXPECT_EQ(beside.holder(), &tree.parent);

    EXPECT_EQ(relatedConstraints(tree.child), size + fill + QList<AnchorConstraint*>{&beside});
    EXPECT_EQ(constraintsWithSelfAsFirstItem(tree.child), size + fill);
    EXPECT_EQ(relatedConstraints(tree.parent), fill + QList<AnchorConstraint*>{&beside} + parentFill);
    EXPECT_EQ(constraintsWithSelfAsFirstItem(tree.parent), parentFill);
    EXPECT_EQ(constraintsInAncestors(tree.child), size + fill + QList<AnchorConstraint*>{&beside});
    EXPECT_EQ(constraintsInAncestors(tree.parent), fill + parentFill) << "the child's edges name the parent";

    QQuickItem grandchild;
    grandchild.setParentItem(&tree.child);
    const QList<AnchorConstraint*> ownSize = sizeConstraints(grandchild);
    const QList<AnchorConstraint*> inChild = edgeConstraints(grandchild);
    AnchorConstraint inParent(grandchild, Attribute::left, &sibling, Attribute::left);
    activate(ownSize + inChild);
    inParent.setActive(true);
    EXPECT_EQ(constraintsInAncestors(grandchild), ownSize + inChild + QList<AnchorConstraint*>{&inParent});
}

TEST(ItemExtensions, LeavingTheParentEndsTheRelation)
{
    Tree tree;
    activate(tree.child, ConstraintsSet::fillSuperview);
    QQuickItem elsewhere;
    tree.child.setParentItem(&elsewhere);
    EXPECT_TRUE(constraints(tree.parent).isEmpty());
    tree.parent.setWidth(20);
    EXPECT_EQ(tree.child.width(), 300);
}

TEST(ItemExtensions, MakeSetsTheFrameTheLayoutAndTheLayer)
{
    std::unique_ptr<QQuickItem> automatic(make(QRectF(10, 20, 30, 40), true, true));
    EXPECT_EQ(QRectF(automatic->position(), automatic->size()), QRectF(10, 20, 30, 40));
    EXPECT_FALSE(translatesAutoresizingMaskIntoConstraints(*automatic));
    EXPECT_TRUE(wantsLayer(*automatic));
    std::unique_ptr<Probe> manual(make<Probe>(QRectF(0, 0, 5, 5), false, false));
    EXPECT_TRUE(translatesAutoresizingMaskIntoConstraints(*manual));
    EXPECT_FALSE(wantsLayer(*manual));
}

TEST(ViewController, EmbedsAChildOnce)
{
    ViewController parent;
    parent.item()->setSize({300, 200});
    ViewController child;
    parent.embed(child);
    parent.embed(child);
    EXPECT_EQ(parent.children(), QList<ViewController*>{&child});
    EXPECT_EQ(parent.item()->childItems(), QList<QQuickItem*>{child.item()});
    EXPECT_EQ(child.item()->size(), QSizeF(300, 200));

    ViewController below;
    parent.embed(below, nullptr, ViewController::Ordering::below, child.item());
    EXPECT_EQ(parent.item()->childItems(), (QList<QQuickItem*>{below.item(), child.item()}));

    child.removeFromParentIfNeeded();
    EXPECT_EQ(child.parentController(), nullptr);
    EXPECT_EQ(child.item()->parentItem(), nullptr);
    ViewController orphan;
    QQuickItem somewhere;
    orphan.item()->setParentItem(&somewhere);
    orphan.removeFromParentIfNeeded();
    EXPECT_EQ(orphan.item()->parentItem(), &somewhere);
}
