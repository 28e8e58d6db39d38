#include "ConstraintSet.h"
#include "ViewController.h"

#include <QQuickItem>
#include <gtest/gtest.h>

TEST(ConstraintSet, FillFollowsTheParentWithAbsoluteEdges)
{
    QQuickItem parent;
    parent.setSize({300, 200});
    QQuickItem child(&parent);
    child.setParentItem(&parent);
    ConstraintSet::activate(child, ConstraintSet::Kind::fillSuperview);
    EXPECT_EQ(child.position(), QPointF(0, 0));
    EXPECT_EQ(child.size(), QSizeF(300, 200));
    parent.setWidth(500);
    EXPECT_EQ(child.width(), 500);
    EXPECT_EQ(child.x(), 0) << "left stays left in any layout direction";

    ConstraintSet::deactivate(child, ConstraintSet::Kind::fillSuperview);
    parent.setWidth(100);
    EXPECT_EQ(child.width(), 500);
}

TEST(ConstraintSet, CentreAndSize)
{
    QQuickItem parent;
    parent.setSize({300, 200});
    QQuickItem child;
    child.setParentItem(&parent);
    child.setSize({120, 40});
    ConstraintSet::activate(child, ConstraintSet::Kind::pinToSize);
    ConstraintSet::activate(child, ConstraintSet::Kind::centerInSuperview);
    EXPECT_EQ(child.position(), QPointF(90, 80));
    parent.setSize({400, 400});
    child.setWidth(10);
    EXPECT_EQ(child.size(), QSizeF(120, 40));
    EXPECT_EQ(child.position(), QPointF(140, 180));
}

TEST(ConstraintSet, QueriesFindTheSetsWhereTheyAreHeld)
{
    QQuickItem grandparent;
    QQuickItem parent;
    parent.setParentItem(&grandparent);
    QQuickItem child;
    child.setParentItem(&parent);
    ConstraintSet* size = ConstraintSet::activate(child, ConstraintSet::Kind::pinToSize);
    ConstraintSet* fill = ConstraintSet::activate(child, ConstraintSet::Kind::fillSuperview);
    ConstraintSet* parentFill = ConstraintSet::activate(parent, ConstraintSet::Kind::fillSuperview);
    EXPECT_EQ(ConstraintSet::relatedConstraints(child), (QList<ConstraintSet*>{size, fill}));
    EXPECT_EQ(ConstraintSet::relatedConstraints(parent), (QList<ConstraintSet*>{fill, parentFill}));
    EXPECT_EQ(ConstraintSet::constraintsInAncestors(child), (QList<ConstraintSet*>{size, fill}));
    EXPECT_EQ(ConstraintSet::constraintsInAncestors(parent), QList<ConstraintSet*>{parentFill});
    EXPECT_EQ(fill->holder(), &parent);
    EXPECT_EQ(size->holder(), &child);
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
