#include "SubmissionRecord.h"
#include "UserProfileRecord.h"
#include "VistrelRecord.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(CKModel, NewRecordsAreNamedByFreshUpperCaseUUIDsInTheDefaultZone)
{
    const VistrelRecord first;
    const VistrelRecord second;
    const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    for (const VistrelRecord& model : {first, second}) {
        EXPECT_TRUE(uuid.match(model.recordID().recordName).hasMatch())
            << model.recordID().recordName.toStdString();
        EXPECT_EQ(model.recordID().zoneName, CloudRecordID::defaultZoneName());
        EXPECT_EQ(model.record().recordType(), "Vistrel");
        EXPECT_TRUE(model.record().allKeys().isEmpty());
    }
    EXPECT_NE(first.recordID(), second.recordID());

    const UserProfileRecord named(QStringLiteral("profile-_a1b2"));
    EXPECT_EQ(named.recordID(), CloudRecordID{QStringLiteral("profile-_a1b2")});
    EXPECT_EQ(named.record().recordType(), "UserProfile");
}

TEST(CKModel, ModelsOfOneRecordAreEqualAndSeeEachOthersWrites)
{
    const CloudRecord record(QStringLiteral("Vistrel"), CloudRecordID{QStringLiteral("V1")});
    VistrelRecord a(record);
    const VistrelRecord b(record);
    const VistrelRecord copy = a;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(a.id(), record.recordID());

    a.setWidth(640);
    EXPECT_EQ(b.width(), 640);
    EXPECT_EQ(copy.width(), 640);

    // The same ID in another record object is another record.
    const VistrelRecord twin(record.copy());
    EXPECT_FALSE(a == twin);
    EXPECT_EQ(twin.recordID(), a.recordID());
}

TEST(CKModel, SettingTheRecordRepointsEveryField)
{
    VistrelRecord model;
    model.setWidth(10);
    CloudRecord other(QStringLiteral("Vistrel"));
    other.setValue(QStringLiteral("width"), qint64(20));
    model.setRecord(other);
    EXPECT_EQ(model.width(), 20);
    EXPECT_TRUE(model == VistrelRecord(other));
}

TEST(CKModel, WrapsARecordOfAnotherTypeWithoutACheck)
{
    CloudRecord asset(QStringLiteral("Asset"));
    asset.setValue(QStringLiteral("title"), QStringLiteral("kept"));
    const VistrelRecord model(asset);
    EXPECT_EQ(model.title(), "kept");
    EXPECT_EQ(model.version(), 1);
    EXPECT_EQ(model.record().recordType(), "Asset");
}

TEST(CKModel, DatesAreTheRecordsAndNothingBeforeASave)
{
    VistrelRecord model;
    EXPECT_FALSE(model.creationDate());
    EXPECT_FALSE(model.modificationDate());
    const QDateTime saved(QDate(2025, 2, 1), QTime(8, 0), Qt::UTC);
    CloudRecord record = model.record();
    record.setSystemFields({saved, saved.addSecs(5), QStringLiteral("t"), std::nullopt, std::nullopt});
    EXPECT_EQ(model.creationDate(), saved);
    EXPECT_EQ(model.modificationDate(), saved.addSecs(5));
}

TEST(CKModel, WritingADefaultStoresIt)
{
    VistrelRecord model;
    model.setVersion(1);
    model.setTags({});
    EXPECT_EQ(model.record().allKeys(), (QStringList{"tags", "version"}));
}

TEST(CKModel, AnInPlaceChangeOfAnAbsentListStoresTheNewList)
{
    SubmissionRecord model;
    QList<QString> tags = model.tags();
    tags.append(QStringLiteral("sunset"));
    model.setTags(tags);
    EXPECT_TRUE(model.record().value(QStringLiteral("tags")) == CloudValue(QList<QString>{"sunset"}));
}

TEST(CKModel, NumbersConvertOnlyFromTheirOwnKind)
{
    VistrelRecord model;
    CloudRecord record = model.record();
    record.setValue(QStringLiteral("width"), 1920.0);
    record.setValue(QStringLiteral("duration"), qint64(12));
    record.setValue(QStringLiteral("title"), qint64(3));
    EXPECT_EQ(model.width(), 0);
    EXPECT_EQ(model.duration(), 0.0);
    EXPECT_FALSE(model.title());
}

TEST(CKModel, ABoolIsStoredAsTheIntegerZeroOrOne)
{
    UserProfileRecord profile;
    CloudRecord record = profile.record();
    EXPECT_TRUE(profile.isPublic());
    profile.setIsPublic(false);
    EXPECT_EQ(record.allKeys(), QStringList{"public"});
    EXPECT_TRUE(record.value(QStringLiteral("public")) == CloudValue(qint64(0)));
    EXPECT_FALSE(profile.isPublic());
    record.setValue(QStringLiteral("public"), qint64(1));
    EXPECT_TRUE(profile.isPublic());
    // Other numbers and other kinds are no Bool and read as the default.
    record.setValue(QStringLiteral("public"), qint64(2));
    EXPECT_TRUE(profile.isPublic());
    record.setValue(QStringLiteral("public"), 0.0);
    EXPECT_TRUE(profile.isPublic());
}

TEST(CKModel, GenericAccessWorksForAnyKey)
{
    VistrelRecord model;
    EXPECT_EQ(model.value<QString>(QStringLiteral("undeclared"), QStringLiteral("fallback")), "fallback");
    model.setValue<QString>(QStringLiteral("text"), QStringLiteral("undeclared"));
    EXPECT_EQ(model.value<QString>(QStringLiteral("undeclared")), "text");
    EXPECT_FALSE(model.value<qint64>(QStringLiteral("undeclared")));
    model.setValue<QString>(std::nullopt, QStringLiteral("undeclared"));
    EXPECT_TRUE(model.record().allKeys().isEmpty());
}
