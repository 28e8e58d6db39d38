/*
 * Runs predicates through a context's fetch and compares the results with expected author names or
 * book titles. The fixture fills a store of its own for each test, and its helpers turn a
 * predicate into a sorted list of texts. Two of the tests ask the same questions before and after
 * a save, so that matching unsaved objects in memory and querying saved rows must give the same
 * answer. The others cover pending changes laid over saved rows and requests that must be refused.
 */
#include "ManagedObjectContext.h"
#include "StoreError.h"
#include "StoreTestModel.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using Op = Predicate::Operator;

// One predicate with its expected result; the name is printed when the comparison fails, since all
// cases share one test.
struct Case {
    const char* name;
    Predicate predicate;
    QStringList expected; // author names, in name order
};

class PredicateTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts with an empty in-memory
    // database and rows from one test can't reach another.
    PredicateTest() : context_(storeTestModel(), QStringLiteral(":memory:")) {}

    // Leaves the author unsaved; the test decides when to save. The birth date is derived from the
    // age, one second after the epoch per year: age 30 gives 30000 ms, the exact bound used by the
    // date case below.
    void addAuthor(const QString& name, qint64 age, const std::optional<QString>& book = std::nullopt)
    {
        Author* author = context_.insert<Author>();
        author->setName(name);
        author->setInt64Value(QStringLiteral("age"), age);
        author->setDateValue(QStringLiteral("born"), QDateTime::fromMSecsSinceEpoch(age * 1000, Qt::UTC));
        if (book) {
            Book* written = context_.insert<Book>();
            written->setTitle(*book);
            // The link is set from the author's side only. The "author.name" predicates that run
            // before a save therefore rely on the book's "author" following it.
            author->setBooks({written});
        }
    }

    QStringList names(const Predicate& predicate)
    {
        QStringList found;
        for (Author* author : context_.fetch<Author>(
                 FetchRequest::of(QStringLiteral("Author"), predicate, {{QStringLiteral("name"), true}}))) {
            // The dash is put in after the fetch has sorted, so its place in the list shows where
            // a null name sorts: before all others.
            found.append(author->name().value_or(QStringLiteral("-")));
        }
        return found;
    }

    QStringList bookTitles(const Predicate& predicate)
    {
        QStringList found;
        for (Book* book : context_.fetch<Book>(
                 FetchRequest::of(QStringLiteral("Book"), predicate, {{QStringLiteral("title"), true}}))) {
            // Dereferenced without a check, so every book a test can match needs a title.
            found.append(*book->title());
        }
        return found;
    }

    ManagedObjectContext context_;
};

// The expected lists hold only for the four authors of the first test: Alice 30, bob 20, Émile 45
// and one with neither name nor birth date, whose age is 0.
QList<Case> cases()
{
    const auto name = QStringLiteral("name");
    const auto age = QStringLiteral("age");
    // A null name counts as different from "bob", although a plain SQL <> would drop it. The
    // nameless author's age of 0 puts it among the results below 30, but its missing birth date
    // keeps it out of the date comparison. An empty "in" list matches nothing rather than failing,
    // and negating "less than 30" leaves 30 and 45.
    return {
        {"equal", Predicate::equal(name, QStringLiteral("Émile")), {QStringLiteral("Émile")}},
        {"equal nothing", Predicate::equal(name, QVariant()), {QStringLiteral("-")}},
        {"not equal keeps nothing",
         Predicate::compare(name, Op::notEqual, QStringLiteral("bob")),
         {QStringLiteral("-"), QStringLiteral("Alice"), QStringLiteral("Émile")}},
        {"less", Predicate::compare(age, Op::less, 30), {QStringLiteral("-"), QStringLiteral("bob")}},
        {"less or equal",
         Predicate::compare(age, Op::lessOrEqual, 30),
         {QStringLiteral("-"), QStringLiteral("Alice"), QStringLiteral("bob")}},
        {"greater", Predicate::compare(age, Op::greater, 30), {QStringLiteral("Émile")}},
        {"greater or equal on a date",
         Predicate::compare(QStringLiteral("born"), Op::greaterOrEqual,
                            QDateTime::fromMSecsSinceEpoch(30000, Qt::UTC)),
         {QStringLiteral("Alice"), QStringLiteral("Émile")}},
        {"in",
         Predicate::in(name, QStringList{QStringLiteral("bob"), QStringLiteral("zed")}),
         {QStringLiteral("bob")}},
        {"in nothing", Predicate::in(name, QStringList{}), {}},
        {"begins with is case-sensitive",
         Predicate::compare(name, Op::beginsWith, QStringLiteral("Al")),
         {QStringLiteral("Alice")}},
        {"begins with, wrong case", Predicate::compare(name, Op::beginsWith, QStringLiteral("al")), {}},
        {"contains, any case beyond ASCII",
         Predicate::compare(name, Op::containsCaseInsensitive, QStringLiteral("ÉMI")),
         {QStringLiteral("Émile")}},
        {"a quote is a value", Predicate::equal(name, QStringLiteral("x' OR '1'='1")), {}},
        {"and",
         Predicate::compare(age, Op::greater, 10) && Predicate::compare(age, Op::less, 40),
         {QStringLiteral("Alice"), QStringLiteral("bob")}},
        {"or",
         Predicate::equal(name, QStringLiteral("bob")) || Predicate::equal(age, 45),
         {QStringLiteral("bob"), QStringLiteral("Émile")}},
        {"not", !Predicate::compare(age, Op::less, 30), {QStringLiteral("Alice"), QStringLiteral("Émile")}},
    };
}

TEST_F(PredicateTest, comparisonsAgreeInSqlAndOnUnsavedObjects)
{
    addAuthor(QStringLiteral("Alice"), 30);
    addAuthor(QStringLiteral("bob"), 20);
    addAuthor(QStringLiteral("Émile"), 45);
    context_.insert<Author>(); // no name, age 0
    for (const Case& c : cases()) {
        EXPECT_EQ(names(c.predicate), c.expected) << c.name << " (unsaved)";
    }
    // The same context goes on being used, so the second round differs from the first only in that
    // nothing is pending any more.
    context_.save();
    for (const Case& c : cases()) {
        EXPECT_EQ(names(c.predicate), c.expected) << c.name << " (saved)";
    }
}

TEST_F(PredicateTest, resultsMixSavedRowsWithUnsavedChanges)
{
    addAuthor(QStringLiteral("Alice"), 30);
    addAuthor(QStringLiteral("bob"), 20);
    context_.save();
    // The call to first() needs a non-empty result, so this also relies on bob being found among
    // the saved rows.
    Author* bob =
        context_
            .fetch<Author>(FetchRequest::of(QStringLiteral("Author"),
                                            Predicate::equal(QStringLiteral("name"), QStringLiteral("bob"))))
            .first();
    // The stored row still says 20 while the object says 50. A query on the stored value alone
    // would miss bob for "age above 25".
    bob->setInt64Value(QStringLiteral("age"), 50);
    addAuthor(QStringLiteral("Carl"), 40);
    const Predicate over = Predicate::compare(QStringLiteral("age"), Op::greater, 25);
    // Names sort by character code, capitals before small letters, which puts Carl ahead of bob.
    EXPECT_EQ(names(over),
              (QStringList{QStringLiteral("Alice"), QStringLiteral("Carl"), QStringLiteral("bob")}));
    // By falling age the matches are bob 50, Carl 40, Alice 30. Skipping one and taking two leaves
    // Carl and Alice, which comes out right only if offset and limit apply after unsaved changes
    // are merged in.
    FetchRequest limited = FetchRequest::of(QStringLiteral("Author"), over, {{QStringLiteral("age"), false}});
    limited.fetchLimit = 2;
    limited.fetchOffset = 1;
    const auto page = context_.fetch<Author>(limited);
    // Stops the test on a wrong size, because the next lines index into the page.
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(page[0]->name(), QStringLiteral("Carl"));
    EXPECT_EQ(page[1]->name(), QStringLiteral("Alice"));
    EXPECT_EQ(context_.count(FetchRequest::of(QStringLiteral("Author"), over)), 3);
    // Without sorts: row order, unsaved objects last.
    QStringList rowOrder;
    for (Author* author : context_.fetch<Author>()) {
        rowOrder.append(*author->name());
    }
    EXPECT_EQ(rowOrder,
              (QStringList{QStringLiteral("Alice"), QStringLiteral("bob"), QStringLiteral("Carl")}));
}

TEST_F(PredicateTest, toOnePathsReachTheRelatedObject)
{
    addAuthor(QStringLiteral("Alice"), 30, QStringLiteral("Wonderland"));
    addAuthor(QStringLiteral("bob"), 20, QStringLiteral("Builder"));
    // A book without an author: its path ends in null, which "not equal to bob" must match just as
    // it does for a null name.
    context_.insert<Book>()->setTitle(QStringLiteral("Anonymous"));
    const Predicate byAlice = Predicate::equal(QStringLiteral("author.name"), QStringLiteral("Alice"));
    const Predicate notByBob =
        Predicate::compare(QStringLiteral("author.name"), Op::notEqual, QStringLiteral("bob"));
    EXPECT_EQ(bookTitles(byAlice), QStringList{QStringLiteral("Wonderland")});
    EXPECT_EQ(bookTitles(notByBob), (QStringList{QStringLiteral("Anonymous"), QStringLiteral("Wonderland")}));
    context_.save();
    EXPECT_EQ(bookTitles(byAlice), QStringList{QStringLiteral("Wonderland")});
    EXPECT_EQ(bookTitles(notByBob), (QStringList{QStringLiteral("Anonymous"), QStringLiteral("Wonderland")}));
}

TEST_F(PredicateTest, unknownNamesAreInvalidFetches)
{
    // In turn: an unknown entity, an unknown attribute, a path through the to-many "shelves", and
    // a sort key that is no attribute and must not reach the SQL text.
    for (const FetchRequest& request :
         {FetchRequest::of(QStringLiteral("Nobody")),
          FetchRequest::of(QStringLiteral("Author"), Predicate::equal(QStringLiteral("nickname"), 1)),
          FetchRequest::of(QStringLiteral("Book"), Predicate::equal(QStringLiteral("shelves.label"), 1)),
          FetchRequest::of(QStringLiteral("Author"), std::nullopt,
                           {{QStringLiteral("name; DROP TABLE Author"), true}})}) {
        try {
            context_.fetch(request);
            // Reached only when the fetch did not throw; the failure is recorded and the loop goes
            // on to the remaining requests.
            ADD_FAILURE() << request.entityName.toStdString();
        } catch (const StoreError& error) {
            EXPECT_EQ(error.storeCode(), StoreError::Code::invalidFetch);
        }
    }
}

} // namespace
