#include "CloudQuery.h"
#include "SqliteCloudDatabase.h"
#include "SqliteCloudQueryCompiler.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "TemporaryFolderTest.h"

#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <gmock/gmock.h>

namespace {

using Op = CloudPredicate::Operator;
const QString vistrel = QStringLiteral("Vistrel");

// A value in the order SQLite compares and sorts: missing, then numbers, then text, then bytes.
struct Comparable {
    int storageClass = 0; // 0 missing, 1 number, 2 text, 3 bytes
    int kindClass = 0;    // what a comparison must match: 1 number, 2 string, 3 bytes, 4 date, 5 reference
    double number = 0;
    QString text;
    QByteArray bytes;

    int compare(const Comparable& other) const
    {
        if (storageClass != other.storageClass) {
            return storageClass < other.storageClass ? -1 : 1;
        }
        switch (storageClass) {
        case 1:
            return number < other.number ? -1 : number > other.number ? 1 : 0;
        case 2:
            return QString::compare(text, other.text) < 0   ? -1
                   : QString::compare(text, other.text) > 0 ? 1
                                                            : 0;
        case 3:
            return bytes < other.bytes ? -1 : bytes > other.bytes ? 1 : 0;
        }
        return 0;
    }
};

Comparable comparable(const std::optional<CloudValue>& value)
{
    Comparable c;
    if (!value) {
        return c;
    }
    if (const auto* s = std::get_if<QString>(&*value)) {
        c = {2, 2, 0, *s, {}};
    } else if (const auto* i = std::get_if<qint64>(&*value)) {
        c = {1, 1, double(*i), {}, {}};
    } else if (const auto* d = std::get_if<double>(&*value)) {
        c = {1, 1, *d, {}, {}};
    } else if (const auto* b = std::get_if<QByteArray>(&*value)) {
        c = {3, 3, 0, {}, *b};
    } else if (const auto* t = std::get_if<QDateTime>(&*value)) {
        c = {1, 4, double(t->toMSecsSinceEpoch()), {}, {}};
    } else if (const auto* r = std::get_if<CloudReference>(&*value)) {
        c = {2, 5, 0, r->recordID.zoneName + QLatin1Char(':') + r->recordID.recordName, {}};
    } else {
        c.storageClass = 0; // lists have no single value
    }
    return c;
}

std::optional<CloudValue> lookUp(const CloudRecord& record, const QString& key)
{
    if (key == QLatin1String("creationDate")) {
        return CloudValue(*record.creationDate());
    }
    if (key == QLatin1String("modificationDate")) {
        return CloudValue(*record.modificationDate());
    }
    return record.value(key);
}

QList<Comparable> elements(const std::optional<CloudValue>& value)
{
    QList<Comparable> result;
    if (!value) {
        return result;
    }
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (requires { v.first(); } && !std::is_same_v<T, QString> &&
                          !std::is_same_v<T, QByteArray>) {
                for (const auto& element : v) {
                    result << comparable(CloudValue(element));
                }
            }
        },
        *value);
    return result;
}

bool sameKindEqual(const Comparable& a, const Comparable& b)
{
    return a.kindClass == b.kindClass && a.compare(b) == 0;
}

// What the store must answer, written directly from the meaning of each form.
bool matches(const CloudPredicate& predicate, const CloudRecord& record)
{
    const auto field = [&] { return lookUp(record, predicate.key()); };
    switch (predicate.kind()) {
    case CloudPredicate::Kind::truePredicate:
        return true;
    case CloudPredicate::Kind::conjunction:
        return std::all_of(predicate.subpredicates().begin(), predicate.subpredicates().end(),
                           [&](const CloudPredicate& sub) { return matches(sub, record); });
    case CloudPredicate::Kind::comparison: {
        const Comparable stored = comparable(field());
        const Comparable wanted = comparable(predicate.value());
        if (predicate.op() == Op::notEqual) {
            return !sameKindEqual(stored, wanted);
        }
        if (stored.kindClass != wanted.kindClass) {
            return false;
        }
        const int order = stored.compare(wanted);
        switch (predicate.op()) {
        case Op::equal:
            return order == 0;
        case Op::less:
            return order < 0;
        case Op::lessOrEqual:
            return order <= 0;
        case Op::greater:
            return order > 0;
        case Op::greaterOrEqual:
            return order >= 0;
        case Op::notEqual:
            break;
        }
        return false;
    }
    case CloudPredicate::Kind::in: {
        const QList<Comparable> wanted = elements(predicate.value());
        QList<Comparable> stored = elements(field());
        stored << comparable(field());
        return std::any_of(stored.begin(), stored.end(), [&](const Comparable& s) {
            return std::any_of(wanted.begin(), wanted.end(),
                               [&](const Comparable& w) { return sameKindEqual(s, w); });
        });
    }
    case CloudPredicate::Kind::contains: {
        const QList<Comparable> stored = elements(field());
        const Comparable wanted = comparable(predicate.value());
        return std::any_of(stored.begin(), stored.end(),
                           [&](const Comparable& s) { return sameKindEqual(s, wanted); });
    }
    case CloudPredicate::Kind::anyBeginsWith: {
        const auto strings = record.get<QList<QString>>(predicate.key());
        const QString prefix = std::get<QString>(predicate.value());
        return strings && std::any_of(strings->begin(), strings->end(),
                                      [&](const QString& s) { return s.startsWith(prefix); });
    }
    }
    return false;
}

QStringList expectedNames(QList<CloudRecord> records, const CloudQuery& query)
{
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const CloudRecord& r) { return !matches(query.predicate, r); }),
                  records.end());
    std::stable_sort(records.begin(), records.end(), [&](const CloudRecord& a, const CloudRecord& b) {
        for (const CloudSortDescriptor& sort : query.sortDescriptors) {
            const int order = comparable(lookUp(a, sort.key)).compare(comparable(lookUp(b, sort.key)));
            if (order != 0) {
                return sort.ascending ? order < 0 : order > 0;
            }
        }
        return a.recordID().recordName < b.recordID().recordName;
    });
    QStringList names;
    for (const CloudRecord& record : records) {
        names << record.recordID().recordName;
    }
    return names;
}

QStringList names(const QList<CloudRecordResult>& results)
{
    QStringList list;
    for (const CloudRecordResult& result : results) {
        list << result.recordID.recordName;
    }
    return list;
}

// Every page of the query, `limit` records at a time.
QStringList allPages(CloudDatabase& database, const CloudQuery& query, int limit)
{
    CloudQueryPage page = database.query(query, std::nullopt, limit);
    QStringList result = names(page.matchResults);
    while (page.cursor) {
        EXPECT_LE(page.matchResults.size(), limit);
        page = database.query(*page.cursor, std::nullopt, limit);
        result << names(page.matchResults);
    }
    return result;
}

CloudReference user(int n)
{
    return CloudReference{CloudRecordID{QStringLiteral("_user%1").arg(n)}};
}

class SqliteCloudDatabaseQueryTest : public TemporaryFolderTest {
protected:
    SqliteCloudDatabaseQueryTest() : database(path(QStringLiteral("cloud"))) {}

    // Records whose fields vary: some are missing, one holds a field of the wrong kind, lists vary in length.
    QList<CloudRecord> makeRecords(int count, int seed, const QString& prefix = QStringLiteral("v"))
    {
        QRandomGenerator random(seed);
        const QStringList statuses{QStringLiteral("approved"), QStringLiteral("pending"),
                                   QStringLiteral("rejected")};
        const QStringList categories{QStringLiteral("anime"), QStringLiteral("gaming"),
                                     QStringLiteral("music"), QStringLiteral("sci-fi")};
        const QStringList words{QStringLiteral("ocean"), QStringLiteral("orbit"),  QStringLiteral("neon"),
                                QStringLiteral("night"), QStringLiteral("forest"), QStringLiteral("fog")};
        QList<CloudRecord> records;
        for (int i = 0; i < count; ++i) {
            CloudRecord record(vistrel, CloudRecordID{QStringLiteral("%1%2").arg(prefix).arg(
                                                          random.bounded(100000), 5, 10, QLatin1Char('0')) +
                                                      QString::number(i)});
            if (i % 7 != 0) {
                record.setValue(QStringLiteral("status"), statuses[random.bounded(3)]);
            }
            record.setValue(QStringLiteral("categoryIdentifier"), categories[random.bounded(4)]);
            if (i % 11 != 0) {
                // Few distinct scores, so that ties exercise the name tie-break.
                record.setValue(QStringLiteral("popularityScore"), double(random.bounded(20)) / 2);
            }
            if (i % 13 == 0) {
                record.setValue(QStringLiteral("width"), QStringLiteral("1920"));
            } else {
                record.setValue(QStringLiteral("width"), qint64(640 * (1 + random.bounded(6))));
            }
            QList<QString> keywords;
            for (int k = random.bounded(4); k > 0; --k) {
                keywords << words[random.bounded(words.size())];
            }
            record.setValue(QStringLiteral("keywords"), keywords);
            record.setValue(QStringLiteral("colors"),
                            QList<QString>{i % 2 ? QStringLiteral("teal") : QStringLiteral("orange")});
            record.setValue(QStringLiteral("author"), user(random.bounded(4)));
            record.setValue(QStringLiteral("aspectRatio"), random.bounded(2) ? 2.37 : 1.78);
            records << record;
        }
        return records;
    }

    void store(const QList<CloudRecord>& records)
    {
        const CloudModifyResult result =
            database.modify(records, {}, CloudSavePolicy::ifServerRecordUnchanged, false);
        ASSERT_FALSE(result.error) << result.error->description().toStdString();
    }

    // The stored records, with their system fields.
    QList<CloudRecord> storedRecords()
    {
        CloudQuery query{vistrel, CloudPredicate::alwaysTrue(), {}};
        QList<CloudRecord> records;
        CloudQueryPage page = database.query(query);
        for (;;) {
            for (const CloudRecordResult& result : page.matchResults) {
                records << std::get<CloudRecord>(result.result);
            }
            if (!page.cursor) {
                return records;
            }
            page = database.query(*page.cursor);
        }
    }

    SqliteCloudDatabase database;
};

TEST_F(SqliteCloudDatabaseQueryTest, EveryPredicateFormAndSortMatchesABruteForceFilter)
{
    store(makeRecords(300, 7));
    // Another record type never shows up.
    CloudRecord other(QStringLiteral("Submission"), CloudRecordID{QStringLiteral("s1")});
    other.setValue(QStringLiteral("status"), QStringLiteral("approved"));
    database.save(other);
    const QList<CloudRecord> records = storedRecords();
    ASSERT_EQ(records.size(), 300);
    const QDateTime middleCreation = *records[150].creationDate();
    const QDateTime middleModification = *records[100].modificationDate();

    const QString status = QStringLiteral("status");
    const QString score = QStringLiteral("popularityScore");
    const QString width = QStringLiteral("width");
    const QList<CloudSortDescriptor> byScore{{score, false}};
    const struct {
        const char* name;
        CloudPredicate predicate;
        QList<CloudSortDescriptor> sorts;
    } cases[] = {
        {"true", CloudPredicate::alwaysTrue(), {}},
        {"status ==", CloudPredicate::equal(status, QStringLiteral("approved")), byScore},
        {"status !=", CloudPredicate::notEqual(status, QStringLiteral("approved")), {{status, true}}},
        {"width <", CloudPredicate::compare(width, Op::less, qint64(1920)), byScore},
        {"width <=", CloudPredicate::compare(width, Op::lessOrEqual, qint64(1920)), byScore},
        {"width >", CloudPredicate::compare(width, Op::greater, qint64(1920)), byScore},
        {"width >= a double", CloudPredicate::compare(width, Op::greaterOrEqual, 1920.0), byScore},
        {"width == a string", CloudPredicate::equal(width, QStringLiteral("1920")), {}},
        {"score > an integer", CloudPredicate::compare(score, Op::greater, qint64(5)), {{score, true}}},
        {"aspectRatio >=", CloudPredicate::compare(QStringLiteral("aspectRatio"), Op::greaterOrEqual, 2.2),
         byScore},
        {"aspectRatio <", CloudPredicate::compare(QStringLiteral("aspectRatio"), Op::less, 2.2), byScore},
        {"creationDate >",
         CloudPredicate::compare(QStringLiteral("creationDate"), Op::greater, middleCreation),
         {{QStringLiteral("creationDate"), true}}},
        {"creationDate <=",
         CloudPredicate::compare(QStringLiteral("creationDate"), Op::lessOrEqual, middleCreation),
         {{QStringLiteral("creationDate"), false}}},
        {"modificationDate >",
         CloudPredicate::compare(QStringLiteral("modificationDate"), Op::greater, middleModification),
         {{QStringLiteral("modificationDate"), true}}},
        {"modificationDate <",
         CloudPredicate::compare(QStringLiteral("modificationDate"), Op::less, middleModification),
         {{QStringLiteral("modificationDate"), false}}},
        {"status IN",
         CloudPredicate::in(status, QList<QString>{QStringLiteral("pending"), QStringLiteral("rejected")}),
         byScore},
        {"IN nothing", CloudPredicate::in(status, QList<QString>{}), {}},
        {"ANY colors IN",
         CloudPredicate::in(QStringLiteral("colors"), QList<QString>{QStringLiteral("teal")}),
         {}},
        {"keywords CONTAINS", CloudPredicate::contains(QStringLiteral("keywords"), QStringLiteral("neon")),
         byScore},
        {"ANY keywords BEGINSWITH",
         CloudPredicate::anyBeginsWith(QStringLiteral("keywords"), QStringLiteral("o")), byScore},
        {"ANY keywords BEGINSWITH a whole word",
         CloudPredicate::anyBeginsWith(QStringLiteral("keywords"), QStringLiteral("fog")),
         {}},
        {"reference ==", CloudPredicate::equal(QStringLiteral("author"), user(2)), byScore},
        {"reference IN",
         CloudPredicate::in(QStringLiteral("author"), QList<CloudReference>{user(0), user(3)}),
         {}},
        {"status == and author ==",
         CloudPredicate::all({CloudPredicate::equal(QStringLiteral("author"), user(1)),
                              CloudPredicate::equal(status, QStringLiteral("pending"))}),
         {{QStringLiteral("modificationDate"), false}}},
        {"status == and modificationDate >",
         CloudPredicate::all(
             {CloudPredicate::equal(status, QStringLiteral("approved")),
              CloudPredicate::compare(QStringLiteral("modificationDate"), Op::greater, middleModification)}),
         {}},
        {"filters of a browse page",
         CloudPredicate::all(
             {CloudPredicate::in(QStringLiteral("categoryIdentifier"),
                                 QList<QString>{QStringLiteral("anime"), QStringLiteral("music")}),
              CloudPredicate::compare(QStringLiteral("aspectRatio"), Op::less, 2.2),
              CloudPredicate::anyBeginsWith(QStringLiteral("keywords"), QStringLiteral("n"))}),
         {{score, false}, {QStringLiteral("creationDate"), true}}},
        {"empty AND", CloudPredicate::all({}), {{status, false}, {score, true}}},
        // A common term walks the date's index, a rare one is read first; both continue after ties.
        {"ANY keywords BEGINSWITH, newest first",
         CloudPredicate::anyBeginsWith(QStringLiteral("keywords"), QStringLiteral("o")),
         {{QStringLiteral("creationDate"), false}}},
        {"status ==, oldest first", CloudPredicate::equal(status, QStringLiteral("approved")),
         {{QStringLiteral("creationDate"), true}}},
        {"reference ==, newest first", CloudPredicate::equal(QStringLiteral("author"), user(2)),
         {{QStringLiteral("creationDate"), false}}},
        {"keywords CONTAINS, by name", CloudPredicate::contains(QStringLiteral("keywords"), QStringLiteral("neon")),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CloudQuery query{vistrel, c.predicate, c.sorts};
        const QStringList expected = expectedNames(records, query);
        EXPECT_EQ(allPages(database, query, 37), expected);
    }
}

// The records named and matched, whole, each once: names of nothing, of another type or zone give nothing.
TEST_F(SqliteCloudDatabaseQueryTest, FetchMatchingReturnsTheNamedRecordsThatMatch)
{
    store(makeRecords(300, 11));
    CloudRecord other(QStringLiteral("Submission"), CloudRecordID{QStringLiteral("s1")});
    other.setValue(QStringLiteral("colors"), QList<QString>{QStringLiteral("teal")});
    CloudRecord elsewhere(vistrel, CloudRecordID{QStringLiteral("z1"), QStringLiteral("other")});
    elsewhere.setValue(QStringLiteral("colors"), QList<QString>{QStringLiteral("teal")});
    store({other, elsewhere});
    const QList<CloudRecord> records = storedRecords();
    // Two in three of the records, more than a statement's worth of names with the others, some twice.
    QStringList asked{QStringLiteral("s1"), QStringLiteral("z1")};
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        if (i % 3 != 0) {
            asked << records[i].recordID().recordName;
        }
        asked << QStringLiteral("missing-%1").arg(i);
    }
    asked << records[1].recordID().recordName << records[2].recordID().recordName;
    ASSERT_GT(asked.size(), CloudDatabase::maximumResults);
    const QSet<QString> askedSet(asked.cbegin(), asked.cend());
    const struct {
        const char* name;
        CloudPredicate predicate;
    } cases[] = {
        {"true", CloudPredicate::alwaysTrue()},
        {"colour", CloudPredicate::in(QStringLiteral("colors"), QList<QString>{QStringLiteral("teal")})},
        {"filters of a browse page",
         CloudPredicate::all(
             {CloudPredicate::in(QStringLiteral("categoryIdentifier"),
                                 QList<QString>{QStringLiteral("sci-fi")}),
              CloudPredicate::in(QStringLiteral("colors"), QList<QString>{QStringLiteral("teal")}),
              CloudPredicate::compare(QStringLiteral("aspectRatio"), Op::greaterOrEqual, 2.2)})},
        {"status !=", CloudPredicate::notEqual(QStringLiteral("status"), QStringLiteral("approved"))},
        {"IN nothing", CloudPredicate::in(QStringLiteral("status"), QList<QString>{})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CloudQuery query{vistrel, c.predicate, {}};
        QStringList expected = expectedNames(records, query);
        expected.removeIf([&](const QString& name) { return !askedSet.contains(name); });
        const QList<CloudRecordResult> results = database.fetchMatching(query, asked);
        QStringList got = names(results);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        for (const CloudRecordResult& result : results) {
            const CloudRecord& record = std::get<CloudRecord>(result.result);
            const auto stored = std::find_if(records.cbegin(), records.cend(), [&](const CloudRecord& r) {
                return r.recordID() == record.recordID();
            });
            ASSERT_NE(stored, records.cend());
            EXPECT_EQ(record.allKeys(), stored->allKeys());
            EXPECT_EQ(record.value(QStringLiteral("colors")), stored->value(QStringLiteral("colors")));
            EXPECT_EQ(record.recordChangeTag(), stored->recordChangeTag());
        }
    }
    // Each name is sought in the name index and its conditions in the value index by the record.
    SqliteConnection connection(database.databasePath());
    const SqliteCloudQueryCompiler::Statement named =
        SqliteCloudQueryCompiler::named(CloudQuery{vistrel, cases[2].predicate, {}}, asked.mid(0, 400));
    SqliteStatement explain(connection, QStringLiteral("EXPLAIN QUERY PLAN ") + named.sql);
    explain.bindAll(named.bindings);
    QStringList steps;
    while (explain.step()) {
        steps << explain.columnText(3);
    }
    const std::string plan = steps.join(QStringLiteral("; ")).toStdString();
    EXPECT_THAT(plan,
                ::testing::StartsWith("SEARCH r USING INDEX records_by_name (type=? AND zone=? AND name=?)"));
    EXPECT_THAT(plan, ::testing::HasSubstr("fields_by_value (key=? AND value=? AND kind=? AND record=?)"));

    EXPECT_TRUE(database.fetchMatching(CloudQuery{vistrel, CloudPredicate::alwaysTrue(), {}}, {}).isEmpty());
    EXPECT_EQ(names(database.fetchMatching(
                  CloudQuery{QStringLiteral("Submission"), CloudPredicate::alwaysTrue(), {}}, asked)),
              QStringList{QStringLiteral("s1")});

    // A query that query() refuses is refused here too.
    for (const CloudQuery& bad :
         {CloudQuery{QStringLiteral("no type"), CloudPredicate::alwaysTrue(), {}},
          CloudQuery{vistrel, CloudPredicate::equal(QStringLiteral("1st"), qint64(1)), {}}}) {
        try {
            database.fetchMatching(bad, asked);
            ADD_FAILURE() << "refused nothing";
        } catch (const CloudError& error) {
            EXPECT_EQ(error.errorCode(), CloudError::Code::invalidArguments);
        }
    }
}

// A page in the order of a field walks the field's sort index and stops at its limit, instead of reading
// and sorting every record of the type; the records without the field still come, first ascending and
// last descending, across page boundaries.
TEST_F(SqliteCloudDatabaseQueryTest, AFieldOrderWalksItsIndexAndKeepsTheRecordsWithoutTheField)
{
    store(makeRecords(400, 5));
    const QList<CloudRecord> records = storedRecords();
    const QString score = QStringLiteral("popularityScore");
    const CloudPredicate browse = CloudPredicate::all(
        {CloudPredicate::in(QStringLiteral("categoryIdentifier"), QList<QString>{QStringLiteral("sci-fi")}),
         CloudPredicate::in(QStringLiteral("colors"), QList<QString>{QStringLiteral("teal")})});
    const struct {
        const char* name;
        CloudPredicate predicate;
        bool ascending;
        int limit;
    } cases[] = {
        {"most popular", CloudPredicate::alwaysTrue(), false, 7},
        {"least popular", CloudPredicate::alwaysTrue(), true, 7},
        {"category and colour, most popular", browse, false, 3},
        {"category and colour, least popular", browse, true, 3},
        {"one page holds all", browse, false, 200},
    };
    SqliteConnection connection(database.databasePath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CloudQuery query{vistrel, c.predicate, {{score, c.ascending}}};
        const QStringList expected = expectedNames(records, query);
        // Some records of the case have no score.
        ASSERT_LT(expectedNames(records,
                                {vistrel,
                                 CloudPredicate::all(
                                     {c.predicate, CloudPredicate::compare(score, Op::greaterOrEqual, 0.0)}),
                                 {}})
                      .size(),
                  expected.size());
        EXPECT_EQ(allPages(database, query, c.limit), expected);

        // The first page, and a later one, which starts the index at the last value handed out.
        const CloudQueryCursorCodec::Position later{{SqliteValue(4.5)}, QStringLiteral("v5")};
        for (const auto& after : {std::optional<CloudQueryCursorCodec::Position>(), std::optional(later)}) {
            QStringList plans;
            for (const SqliteCloudQueryCompiler::Statement& part :
                 SqliteCloudQueryCompiler::page(query, after, c.limit + 1)) {
                SqliteStatement explain(connection, QStringLiteral("EXPLAIN QUERY PLAN ") + part.sql);
                explain.bindAll(part.bindings);
                QStringList steps;
                while (explain.step()) {
                    steps << explain.columnText(3);
                }
                plans << steps.join(QStringLiteral("; "));
            }
            // After a value, the records without one are still to come descending, and came first ascending.
            ASSERT_EQ(plans.size(), after && c.ascending ? 1 : 2);
            const std::string valued = plans[c.ascending && !after ? 1 : 0].toStdString();
            const std::string walk = "SEARCH s0 USING COVERING INDEX fields_by_sort (key=? AND position=?";
            EXPECT_THAT(valued, ::testing::StartsWith(walk));
            if (after) {
                EXPECT_THAT(valued, ::testing::HasSubstr(c.ascending ? "value>?)" : "value<?)"));
            }
            EXPECT_THAT(valued, ::testing::Not(::testing::HasSubstr("TEMP B-TREE FOR ORDER BY")));
            // Each walked row's conditions seek its record among the rows of the value, which lie together
            // in the value index, before the record's row is read.
            if (c.predicate.kind() == CloudPredicate::Kind::conjunction) {
                const std::string probe = "SEARCH f USING COVERING INDEX fields_by_value (key=? AND value=? "
                                          "AND kind=? AND record=?)";
                EXPECT_THAT(valued, ::testing::HasSubstr(probe + "; CORRELATED SCALAR SUBQUERY 2; " + probe +
                                                         "; SEARCH r USING INTEGER PRIMARY KEY"));
            }
        }
    }
}

TEST_F(SqliteCloudDatabaseQueryTest, CursorPagesStayInOrderWhileRecordsAreAdded)
{
    store(makeRecords(1000, 11));
    const CloudQuery query{
        vistrel, CloudPredicate::alwaysTrue(), {{QStringLiteral("popularityScore"), false}}};
    const QStringList original = expectedNames(storedRecords(), query);

    QStringList seen;
    CloudQueryPage page = database.query(query, std::nullopt, 100);
    int round = 0;
    for (;;) {
        seen << names(page.matchResults);
        if (!page.cursor) {
            break;
        }
        store(makeRecords(25, 100 + round, QStringLiteral("new%1-").arg(round)));
        ++round;
        page = database.query(*page.cursor, std::nullopt, 100);
    }
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), seen.size()) << "a record came twice";
    QStringList originalSeen;
    for (const QString& name : seen) {
        if (!name.startsWith(QLatin1String("new"))) {
            originalSeen << name;
        }
    }
    EXPECT_EQ(originalSeen, original);
    EXPECT_GE(round, 9);
}

TEST_F(SqliteCloudDatabaseQueryTest, ResultLimitsAreClampedToTheMaximum)
{
    store(makeRecords(450, 3));
    const CloudQuery query{vistrel, CloudPredicate::alwaysTrue(), {}};
    const struct {
        int limit;
        qsizetype expected;
    } cases[] = {{1, 1},
                 {10, 10},
                 {400, 400},
                 {401, CloudDatabase::maximumResults},
                 {10000, CloudDatabase::maximumResults},
                 {0, CloudDatabase::maximumResults}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const CloudQueryPage page = database.query(query, std::nullopt, c.limit);
        EXPECT_EQ(page.matchResults.size(), c.expected);
        EXPECT_TRUE(page.cursor.has_value());
    }
    // A page that holds the last record carries no cursor.
    const CloudQueryPage last =
        database.query(*database.query(query, std::nullopt, 400).cursor, std::nullopt, 400);
    EXPECT_EQ(last.matchResults.size(), 50);
    EXPECT_FALSE(last.cursor);
    try {
        database.query(query, std::nullopt, -1);
        ADD_FAILURE() << "a negative limit was accepted";
    } catch (const CloudError& error) {
        EXPECT_EQ(error.errorCode(), CloudError::Code::invalidArguments);
    }
}

TEST_F(SqliteCloudDatabaseQueryTest, DesiredKeysChooseTheFieldsThatComeBack)
{
    store(makeRecords(5, 1));
    const CloudQuery query{vistrel, CloudPredicate::alwaysTrue(), {}};
    const struct {
        const char* name;
        std::optional<QStringList> desiredKeys;
        QStringList expectedKeys;
    } cases[] = {
        {"all",
         std::nullopt,
         {QStringLiteral("aspectRatio"), QStringLiteral("author"), QStringLiteral("categoryIdentifier"),
          QStringLiteral("colors"), QStringLiteral("keywords"), QStringLiteral("popularityScore"),
          QStringLiteral("width")}},
        {"none", QStringList{}, {}},
        {"a few",
         QStringList{QStringLiteral("width"), QStringLiteral("keywords"), QStringLiteral("missing")},
         {QStringLiteral("keywords"), QStringLiteral("width")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CloudQueryPage page = database.query(query, c.desiredKeys);
        ASSERT_EQ(page.matchResults.size(), 5);
        // The first record (index 0) has no status; it has every other field.
        const CloudRecord record = std::get<CloudRecord>(
            database.fetch(QList<CloudRecordID>{page.matchResults[0].recordID}, c.desiredKeys)
                .first()
                .result);
        for (const CloudRecord& one : {std::get<CloudRecord>(page.matchResults[0].result), record}) {
            QStringList keys = one.allKeys();
            keys.removeAll(QStringLiteral("status"));
            keys.sort();
            EXPECT_EQ(keys, c.expectedKeys);
            EXPECT_TRUE(one.creationDate().has_value());
            EXPECT_TRUE(one.recordChangeTag().has_value());
            EXPECT_TRUE(one.changedKeys().isEmpty());
        }
    }
}

TEST_F(SqliteCloudDatabaseQueryTest, ABadCursorIsRefused)
{
    store(makeRecords(20, 5));
    const CloudQueryCursor cursor =
        *database.query(CloudQuery{vistrel, CloudPredicate::alwaysTrue(), {}}, std::nullopt, 5).cursor;
    SqliteCloudDatabase other(path(QStringLiteral("other")));
    CloudQueryCursor changed = cursor;
    changed.data[10] = char(changed.data[10] ^ 0x01);
    const struct {
        const char* name;
        CloudDatabase* database;
        CloudQueryCursor cursor;
    } cases[] = {
        {"another database", &other, cursor},
        {"a changed byte", &database, changed},
        {"truncated", &database, CloudQueryCursor{cursor.data.left(cursor.data.size() - 1)}},
        {"empty", &database, CloudQueryCursor{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.database->query(c.cursor);
            ADD_FAILURE() << "the cursor was accepted";
        } catch (const CloudError& error) {
            EXPECT_EQ(error.errorCode(), CloudError::Code::invalidArguments);
        }
    }
    EXPECT_EQ(database.query(cursor, std::nullopt, 5).matchResults.size(), 5);
}

TEST_F(SqliteCloudDatabaseQueryTest, NamesThatAreNotIdentifiersAreRefused)
{
    store(makeRecords(3, 2));
    const QString hostile = QStringLiteral("status = 1) OR (1");
    const struct {
        const char* name;
        CloudQuery query;
        std::optional<QStringList> desiredKeys;
    } cases[] = {
        {"predicate key", {vistrel, CloudPredicate::equal(hostile, QStringLiteral("x")), {}}, std::nullopt},
        {"sort key",
         {vistrel, CloudPredicate::alwaysTrue(), {{QStringLiteral("popularity score"), true}}},
         std::nullopt},
        {"record type", {QStringLiteral("Vistrel'--"), CloudPredicate::alwaysTrue(), {}}, std::nullopt},
        {"desired key", {vistrel, CloudPredicate::alwaysTrue(), {}}, QStringList{QStringLiteral("1width")}},
        {"nested key",
         {vistrel,
          CloudPredicate::all({CloudPredicate::contains(QStringLiteral("key-words"), QStringLiteral("x"))}),
          {}},
         std::nullopt},
        {"asset comparison",
         {vistrel, CloudPredicate::equal(QStringLiteral("asset"), CloudAsset{QStringLiteral("/x")}), {}},
         std::nullopt},
        {"date key with a string",
         {vistrel, CloudPredicate::equal(QStringLiteral("creationDate"), QStringLiteral("today")), {}},
         std::nullopt},
        {"IN without a list",
         {vistrel, CloudPredicate::in(QStringLiteral("status"), QStringLiteral("approved")), {}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            database.query(c.query, c.desiredKeys);
            ADD_FAILURE() << "the query was accepted";
        } catch (const CloudError& error) {
            EXPECT_EQ(error.errorCode(), CloudError::Code::invalidArguments);
        }
    }
    EXPECT_EQ(storedRecords().size(), 3);
}

TEST_F(SqliteCloudDatabaseQueryTest, RecordsOfDifferentShapesLoadedTogetherKeepTheirOwnFields)
{
    // Loaded in one page, each record after the first meets the key order of the one before it: the same,
    // with a key missing, one more, one of another kind, none at all, lists of other lengths.
    const QList<QMap<QString, CloudValue>> shapes{
        {{QStringLiteral("a"), QStringLiteral("one")}, {QStringLiteral("b"), qint64(2)},
         {QStringLiteral("c"), QList<QString>{QStringLiteral("x"), QStringLiteral("y")}}},
        {{QStringLiteral("a"), QStringLiteral("two")}, {QStringLiteral("c"), QList<QString>{QStringLiteral("z")}}},
        {{QStringLiteral("b"), 2.5}},
        {},
        {{QStringLiteral("a"), QStringLiteral("one")}, {QStringLiteral("b"), qint64(3)},
         {QStringLiteral("c"), QList<QString>{}}, {QStringLiteral("d"), QByteArray("\0d", 2)}},
        {{QStringLiteral("aa"), QStringLiteral("longer")}, {QStringLiteral("d"), QByteArray()}},
        {{QStringLiteral("a"), CloudReference{CloudRecordID{QStringLiteral("r"), QStringLiteral("z")}}},
         {QStringLiteral("b"), CloudLocation{1, 2}}},
    };
    QList<CloudRecord> records;
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        CloudRecord record(vistrel, CloudRecordID{QStringLiteral("shape%1").arg(i)});
        for (auto it = shapes[i].begin(); it != shapes[i].end(); ++it) {
            record.setValue(it.key(), it.value());
        }
        records << record;
    }
    store(records);
    const CloudQuery query{vistrel, CloudPredicate::alwaysTrue(), {}};
    const CloudQueryPage page = database.query(query);
    ASSERT_EQ(page.matchResults.size(), shapes.size());
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        const CloudRecord loaded = std::get<CloudRecord>(page.matchResults[i].result);
        EXPECT_EQ(loaded.recordID().recordName, QStringLiteral("shape%1").arg(i));
        EXPECT_EQ(loaded.allKeys(), shapes[i].keys());
        for (auto it = shapes[i].begin(); it != shapes[i].end(); ++it) {
            EXPECT_EQ(loaded.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
}

// Whether two records read apart hold the same: name, system fields and every field's value.
bool sameRecord(const CloudRecord& a, const CloudRecord& b)
{
    const QStringList keys = a.allKeys();
    return a.recordID() == b.recordID() && a.recordChangeTag() == b.recordChangeTag() &&
           a.modificationDate() == b.modificationDate() && keys == b.allKeys() &&
           std::all_of(keys.cbegin(), keys.cend(), [&](const QString& key) { return a.value(key) == b.value(key); });
}

// The records of every page of the query, read a page per call or `atOnce` pages per call; with the
// number of pages the calls gave.
std::pair<QList<CloudRecord>, int> recordsOfPages(CloudDatabase& database, const CloudQuery& query, int atOnce)
{
    QList<CloudRecord> records;
    int largestRead = 1;
    CloudQueryPage page = database.query(query, std::nullopt, 100);
    for (;;) {
        for (const CloudRecordResult& result : std::as_const(page.matchResults)) {
            records << std::get<CloudRecord>(result.result);
        }
        if (!page.cursor) {
            return {records, largestRead};
        }
        if (atOnce == 1) {
            page = database.query(*page.cursor, std::nullopt, 100);
            continue;
        }
        CloudQueryPages read = database.queryPages(*page.cursor, atOnce, std::nullopt, 100);
        EXPECT_FALSE(read.failure);
        EXPECT_FALSE(read.pages.isEmpty());
        largestRead = std::max(largestRead, int(read.pages.size()));
        for (qsizetype k = 0; k + 1 < read.pages.size(); ++k) {
            for (const CloudRecordResult& result : std::as_const(read.pages[k].matchResults)) {
                records << std::get<CloudRecord>(result.result);
            }
        }
        page = read.pages.constLast();
    }
}

TEST_F(SqliteCloudDatabaseQueryTest, PagesReadAtOnceAreThePagesReadOneAfterAnother)
{
    store(makeRecords(1050, 5));
    // Records whose "width" is not a number withhold all but two fields from other users.
    database.declareFieldReadRule({vistrel, QStringLiteral("width"),
                                   {QStringLiteral("width"), QStringLiteral("categoryIdentifier")}});
    database.setCurrentUserRecordName(QStringLiteral("_someoneElse"));
    const struct {
        CloudQuery query;
        int pagesPerRead; // 2: the most read at once (only pages that start where the name index tells), or
                          // the pages left after the first; 3: one after another
    } cases[] = {
        {{vistrel, CloudPredicate::alwaysTrue(), {}}, 2},
        {{vistrel, CloudPredicate::alwaysTrue(), {{QStringLiteral("popularityScore"), false}}}, 3},
        {{vistrel, CloudPredicate::equal(QStringLiteral("categoryIdentifier"), QStringLiteral("music")), {}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.predicate.description().toStdString());
        const auto [expected, onePage] = recordsOfPages(database, c.query, 1);
        const auto [read, pagesPerRead] = recordsOfPages(database, c.query, 3);
        ASSERT_EQ(read.size(), expected.size());
        EXPECT_TRUE(std::equal(read.cbegin(), read.cend(), expected.cbegin(), sameRecord));
        EXPECT_EQ(pagesPerRead, c.pagesPerRead);
        // Every record has keywords: where they are missing, the rule withheld them.
        EXPECT_TRUE(std::any_of(read.cbegin(), read.cend(), [](const CloudRecord& record) {
            return !record.value(QStringLiteral("keywords"));
        }));
    }
}

} // namespace
