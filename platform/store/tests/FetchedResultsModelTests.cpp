#include "FetchedResultsModel.h"
#include "StoreTestModel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Writes down every change signal of a model, in order.
class ChangeLog : public QObject {
public:
    explicit ChangeLog(QAbstractItemModel& model)
    {
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) {
                    add(QStringLiteral("insert %1-%2").arg(first).arg(last));
                });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    add(QStringLiteral("remove %1-%2").arg(first).arg(last));
                });
        connect(&model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                    add(QStringLiteral("move %1>%2").arg(first).arg(to));
                });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex&) {
                    add(QStringLiteral("changed %1").arg(from.row()));
                });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { add(QStringLiteral("reset")); });
    }
    QStringList take()
    {
        QStringList taken = entries_;
        entries_.clear();
        return taken;
    }

private:
    void add(const QString& entry) { entries_.append(entry); }
    QStringList entries_;
};

class FetchedResultsModelTest : public ::testing::Test {
protected:
    FetchedResultsModelTest() : context_(storeTestModel(), QStringLiteral(":memory:")) {}

    Author* author(const QString& name, qint64 age)
    {
        Author* added = context_.insert<Author>();
        added->setName(name);
        added->setInt64Value(QStringLiteral("age"), age);
        return added;
    }

    QStringList names(const FetchedResultsModel& model) const
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row) {
            list.append(model.data(model.index(row), model.roleNames().key("name")).toString());
        }
        return list;
    }

    ManagedObjectContext context_;
};

TEST_F(FetchedResultsModelTest, followsTheContextWithFineGrainedRowChanges)
{
    author(QStringLiteral("b"), 20);
    author(QStringLiteral("d"), 40);
    Author* f = author(QStringLiteral("f"), 60);
    context_.save();
    // Authors under 100, by name.
    FetchedResultsModel model(
        context_, FetchRequest::of(QStringLiteral("Author"),
                                   Predicate::compare(QStringLiteral("age"), Predicate::Operator::less, 100),
                                   {{QStringLiteral("name"), true}}));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ChangeLog log(model);
    model.performFetch();
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("reset")});
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("f")}));

    // An unsaved insert arrives in place.
    Author* c = author(QStringLiteral("c"), 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("insert 1-1")});
    EXPECT_EQ(model.object(1), c);

    // A rename moves the row; a change in place is dataChanged only.
    f->setName(QStringLiteral("a"));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("move 3>0"), QStringLiteral("changed 0")}));
    c->setInt64Value(QStringLiteral("age"), 31);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("changed 2")});
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                         QStringLiteral("d")}));

    // Leaving the predicate and deleting remove rows; saving changes nothing more.
    c->setInt64Value(QStringLiteral("age"), 200);
    context_.deleteObject(f);
    context_.save();
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("remove 2-2"), QStringLiteral("remove 0-0")}));
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("b"), QStringLiteral("d")}));

    // A rollback takes unsaved inserts out and puts unsaved deletions back.
    Author* e = author(QStringLiteral("e"), 50);
    Author* d = static_cast<Author*>(model.object(1));
    context_.deleteObject(d);
    QCoreApplication::processEvents();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("b"), QStringLiteral("e")}));
    log.take();
    context_.rollback();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("b"), QStringLiteral("d")}));
    EXPECT_FALSE(log.take().contains(QStringLiteral("reset")));
    (void)e;
}

TEST_F(FetchedResultsModelTest, withoutSortsKeepsRowOrderWithNewObjectsLast)
{
    author(QStringLiteral("first"), 1);
    author(QStringLiteral("second"), 2);
    context_.save();
    FetchedResultsModel model(context_, FetchRequest::of(QStringLiteral("Author")));
    model.performFetch();
    author(QStringLiteral("third"), 3);
    author(QStringLiteral("fourth"), 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                         QStringLiteral("third"), QStringLiteral("fourth")}));
    EXPECT_TRUE(model.roleNames().values().contains("object"));
    EXPECT_EQ(model.data(model.index(0), FetchedResultsModel::objectRole).value<ManagedObject*>(),
              model.object(0));
}

} // namespace
