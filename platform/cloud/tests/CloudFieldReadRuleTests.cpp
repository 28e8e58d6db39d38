#include "SqliteCloudDatabase.h"
#include "TemporaryFolderTest.h"

#include <QFile>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

const QString profileType = QStringLiteral("UserProfile");
const QString bob = QStringLiteral("bob");
const QString alice = QStringLiteral("alice");
const QString admin = QStringLiteral("admin");

// Profiles of bob (private), alice (public) and carol (no gate field), each saved by its own user.
class CloudFieldReadRuleTest : public TemporaryFolderTest {
protected:
    CloudFieldReadRuleTest() : database(path(QStringLiteral("cloud")))
    {
        database.setAdministratorRecordNames({admin});
        database.declareFieldReadRule({profileType, QStringLiteral("public"),
                                       {QStringLiteral("public"), QStringLiteral("user")}});
        const QString avatar = writeFile(QStringLiteral("avatar.jpg"), "picture");
        save(bob, qint64(0), QStringLiteral("Bob"), avatar);
        save(alice, qint64(1), QStringLiteral("Alice"), avatar);
        save(QStringLiteral("carol"), std::nullopt, QStringLiteral("Carol"), avatar);
    }

    void save(const QString& user, std::optional<qint64> isPublic, const QString& name, const QString& avatar)
    {
        database.setCurrentUserRecordName(user);
        CloudRecord record(profileType, CloudRecordID{QStringLiteral("profile-") + user});
        record.setValue(QStringLiteral("user"), CloudValue(CloudReference{CloudRecordID{user}}));
        if (isPublic) {
            record.setValue(QStringLiteral("public"), CloudValue(*isPublic));
        }
        record.setValue(QStringLiteral("displayName"), CloudValue(name));
        record.setValue(QStringLiteral("bio"), CloudValue(name + QStringLiteral(" writes")));
        record.setValue(QStringLiteral("avatarLarge"), CloudValue(CloudAsset::fromLocalFile(avatar)));
        database.save(record);
    }

    static QStringList keys(const CloudRecord& record)
    {
        QStringList list = record.allKeys();
        list.sort();
        return list;
    }

    static QStringList names(const QList<CloudRecordResult>& results)
    {
        QStringList list;
        for (const CloudRecordResult& result : results) {
            list << result.recordID.recordName;
        }
        return list;
    }

    QStringList matching(const CloudPredicate& predicate, const QList<CloudSortDescriptor>& sorts = {})
    {
        return names(database.query(CloudQuery{profileType, predicate, sorts}).matchResults);
    }

    SqliteCloudDatabase database;
};

const QStringList everyKey{QStringLiteral("avatarLarge"), QStringLiteral("bio"), QStringLiteral("displayName"),
                           QStringLiteral("public"), QStringLiteral("user")};
const QStringList openKeys{QStringLiteral("public"), QStringLiteral("user")};

TEST_F(CloudFieldReadRuleTest, APrivateProfileShowsOthersOnlyItsOpenFieldsInEveryRead)
{
    const CloudRecordID bobsProfile{QStringLiteral("profile-bob")};
    const struct {
        QString reader;
        QStringList expectedKeys;
    } cases[] = {{bob, everyKey}, {admin, everyKey}, {alice, openKeys}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader.toStdString());
        database.setCurrentUserRecordName(c.reader);
        const CloudRecord fetched = database.fetch(bobsProfile);
        const QList<CloudRecordResult> batch =
            database.fetch(QList<CloudRecordID>{CloudRecordID{QStringLiteral("profile-alice")}, bobsProfile});
        const QList<CloudRecordResult> queried =
            database.query(CloudQuery{profileType, CloudPredicate::equal(QStringLiteral("user"),
                                                                         CloudReference{CloudRecordID{bob}}),
                                      {}})
                .matchResults;
        ASSERT_EQ(queried.size(), 1);
        for (const CloudRecord& record :
             {fetched, std::get<CloudRecord>(batch[1].result), std::get<CloudRecord>(queried[0].result)}) {
            EXPECT_EQ(keys(record), c.expectedKeys);
            EXPECT_EQ(record.creatorUserRecordID(), CloudRecordID{bob});
        }
        // The public profile beside it is read whole by everyone.
        EXPECT_EQ(keys(std::get<CloudRecord>(batch[0].result)), everyKey);
        for (const CloudRecord& record : {fetched, std::get<CloudRecord>(batch[0].result),
                                          std::get<CloudRecord>(batch[1].result),
                                          std::get<CloudRecord>(queried[0].result)}) {
            if (const auto avatar = record.get<CloudAsset>(QStringLiteral("avatarLarge"))) {
                QFile::remove(avatar->localPath());
            }
        }
    }
}

TEST_F(CloudFieldReadRuleTest, DesiredKeysCannotReachAWithheldField)
{
    database.setCurrentUserRecordName(alice);
    const QList<CloudRecordResult> results =
        database.fetch(QList<CloudRecordID>{CloudRecordID{QStringLiteral("profile-bob")}},
                       QStringList{QStringLiteral("displayName"), QStringLiteral("avatarLarge"),
                                   QStringLiteral("public")});
    EXPECT_EQ(keys(std::get<CloudRecord>(results[0].result)), QStringList{QStringLiteral("public")});
    const QList<CloudRecordResult> none = database.fetch(
        QList<CloudRecordID>{CloudRecordID{QStringLiteral("profile-bob")}}, QStringList{QStringLiteral("bio")});
    EXPECT_THAT(keys(std::get<CloudRecord>(none[0].result)), IsEmpty());
}

TEST_F(CloudFieldReadRuleTest, PredicatesSeeWithheldFieldsAsAbsent)
{
    const CloudPredicate isBob = CloudPredicate::equal(QStringLiteral("displayName"), QStringLiteral("Bob"));
    const CloudPredicate notBob = CloudPredicate::notEqual(QStringLiteral("displayName"), QStringLiteral("Bob"));
    const CloudPredicate startsWithB = CloudPredicate::compare(QStringLiteral("displayName"),
                                                               CloudPredicate::Operator::less, QStringLiteral("C"));
    const CloudPredicate isPrivate = CloudPredicate::equal(QStringLiteral("public"), qint64(0));

    database.setCurrentUserRecordName(alice);
    EXPECT_THAT(matching(isBob), IsEmpty());
    EXPECT_THAT(matching(CloudPredicate::all({isPrivate, isBob})), IsEmpty());
    EXPECT_THAT(matching(startsWithB), ElementsAre(QStringLiteral("profile-alice")));
    EXPECT_THAT(matching(notBob), UnorderedElementsAre(QStringLiteral("profile-alice"), QStringLiteral("profile-bob"),
                                                       QStringLiteral("profile-carol")));
    // The open fields still select the record.
    EXPECT_THAT(matching(isPrivate), ElementsAre(QStringLiteral("profile-bob")));

    for (const QString& reader : {bob, admin}) {
        database.setCurrentUserRecordName(reader);
        EXPECT_THAT(matching(isBob), ElementsAre(QStringLiteral("profile-bob")));
        EXPECT_THAT(matching(startsWithB),
                    UnorderedElementsAre(QStringLiteral("profile-alice"), QStringLiteral("profile-bob")));
    }
}

TEST_F(CloudFieldReadRuleTest, SortsOrderAWithheldFieldAsMissing)
{
    // Descending, a missing value sorts last: bob's name would otherwise put him between carol and alice.
    const QList<CloudSortDescriptor> byNameDescending{{QStringLiteral("displayName"), false}};
    database.setCurrentUserRecordName(alice);
    EXPECT_THAT(matching(CloudPredicate::alwaysTrue(), byNameDescending),
                ElementsAre(QStringLiteral("profile-carol"), QStringLiteral("profile-alice"),
                            QStringLiteral("profile-bob")));
    // Paged one at a time, the cursor's positions follow the same order.
    QStringList paged;
    CloudQueryPage page = database.query(CloudQuery{profileType, CloudPredicate::alwaysTrue(), byNameDescending},
                                         std::nullopt, 1);
    paged << names(page.matchResults);
    while (page.cursor) {
        page = database.query(*page.cursor, std::nullopt, 1);
        paged << names(page.matchResults);
    }
    EXPECT_EQ(paged, matching(CloudPredicate::alwaysTrue(), byNameDescending));

    database.setCurrentUserRecordName(bob);
    EXPECT_THAT(matching(CloudPredicate::alwaysTrue(), byNameDescending),
                ElementsAre(QStringLiteral("profile-carol"), QStringLiteral("profile-bob"),
                            QStringLiteral("profile-alice")));
}

TEST_F(CloudFieldReadRuleTest, AGateThatIsNotANumberWithholds)
{
    database.setCurrentUserRecordName(QStringLiteral("dave"));
    CloudRecord record(profileType, CloudRecordID{QStringLiteral("profile-dave")});
    record.setValue(QStringLiteral("public"), CloudValue(QStringLiteral("yes")));
    record.setValue(QStringLiteral("displayName"), CloudValue(QStringLiteral("Dave")));
    database.save(record);
    database.setCurrentUserRecordName(alice);
    EXPECT_EQ(keys(database.fetch(CloudRecordID{QStringLiteral("profile-dave")})),
              QStringList{QStringLiteral("public")});
}

TEST_F(CloudFieldReadRuleTest, RulesAreStoredWithTheDatabaseAndApplyToOtherTypesNot)
{
    SqliteCloudDatabase reopened(database.folder());
    EXPECT_THAT(reopened.fieldReadRules(),
                ElementsAre(CloudFieldReadRule{profileType, QStringLiteral("public"), openKeys}));
    reopened.setCurrentUserRecordName(alice);
    EXPECT_EQ(keys(reopened.fetch(CloudRecordID{QStringLiteral("profile-bob")})), openKeys);

    // A record of another type with a false "public" field is read whole.
    reopened.setCurrentUserRecordName(bob);
    CloudRecord other(QStringLiteral("Vistrel"), CloudRecordID{QStringLiteral("v")});
    other.setValue(QStringLiteral("public"), CloudValue(qint64(0)));
    other.setValue(QStringLiteral("title"), CloudValue(QStringLiteral("Hidden?")));
    reopened.save(other);
    reopened.setCurrentUserRecordName(alice);
    EXPECT_EQ(keys(reopened.fetch(CloudRecordID{QStringLiteral("v")})),
              (QStringList{QStringLiteral("public"), QStringLiteral("title")}));
}

TEST_F(CloudFieldReadRuleTest, ARuleWithNamesThatAreNotIdentifiersIsRefused)
{
    for (const CloudFieldReadRule& rule :
         {CloudFieldReadRule{QStringLiteral("User Profile"), QStringLiteral("public"), {}},
          CloudFieldReadRule{profileType, QStringLiteral("pub'lic"), {}},
          CloudFieldReadRule{profileType, QStringLiteral("public"), {QStringLiteral("a,b")}}}) {
        EXPECT_THROW(database.declareFieldReadRule(rule), CloudError);
    }
    EXPECT_EQ(database.fieldReadRules().size(), 1);
}

} // namespace
