#include "CloudRecordArchive.h"
#include "PropertyList.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

const QDateTime when(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::UTC);

// A record holding one field of every value kind, with all system fields.
CloudRecord everyKind()
{
    CloudRecord record(QStringLiteral("Vistrel"),
                       CloudRecordID{QStringLiteral("A1"), QStringLiteral("zone")});
    const CloudReference reference{CloudRecordID{QStringLiteral("T1")}, CloudReference::Action::deleteSelf};
    record.setValue("string", QStringLiteral("héllo ✓"));
    record.setValue("int", qint64(-1) << 40);
    record.setValue("double", 2.5);
    record.setValue("bytes", QByteArray("\x00\x01\xff", 3));
    record.setValue("date", when);
    record.setValue("reference", reference);
    record.setValue("asset", CloudAsset{QStringLiteral("/tmp/a.mov")});
    record.setValue("location", CloudLocation{52.5, 13.4});
    record.setValue("strings", QList<QString>{"a", "b"});
    record.setValue("ints", QList<qint64>{1, -2});
    record.setValue("doubles", QList<double>{0.5});
    record.setValue("byteLists", QList<QByteArray>{"x"});
    record.setValue("dates", QList<QDateTime>{when});
    record.setValue("references", QList<CloudReference>{reference, CloudReference{CloudRecordID{"T2"}}});
    record.setValue("assets", QList<CloudAsset>{CloudAsset{"/tmp/b"}});
    record.setValue("locations", QList<CloudLocation>{CloudLocation{1, 2}});
    record.setValue("emptyList", QList<QString>{});
    record.setSystemFields({when, when.addSecs(60), QStringLiteral("tag-7"),
                            CloudRecordID{QStringLiteral("_creator")},
                            CloudRecordID{QStringLiteral("_editor")}});
    return record;
}

QByteArray envelope(const QVariant& version, const QVariant& root)
{
    return PropertyList::toData(
        QVariantMap{{"archiver", "CloudRecordArchive"}, {"version", version}, {"root", root}},
        PropertyList::Format::binary);
}

CloudRecordArchiveError::Kind refusal(const QByteArray& data)
{
    try {
        CloudRecordArchive::unarchive(data);
    } catch (const CloudRecordArchiveError& error) {
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        return error.kind();
    }
    ADD_FAILURE() << "archive was accepted";
    return {};
}

// The archive's root dictionary, to be tampered with.
QVariantMap rootOf(const CloudRecord& record)
{
    return PropertyList::fromData(CloudRecordArchive::archive(record)).toMap().value("root").toMap();
}

} // namespace

TEST(CloudRecordArchive, RoundTripsEveryValueKindAndTheSystemFields)
{
    const CloudRecord original = everyKind();
    const CloudRecord back = CloudRecordArchive::unarchive(CloudRecordArchive::archive(original));

    EXPECT_FALSE(back == original) << "unarchiving makes a new record";
    EXPECT_EQ(back.recordType(), original.recordType());
    EXPECT_EQ(back.recordID(), original.recordID());
    EXPECT_EQ(back.creationDate(), original.creationDate());
    EXPECT_EQ(back.modificationDate(), original.modificationDate());
    EXPECT_EQ(back.recordChangeTag(), original.recordChangeTag());
    EXPECT_EQ(back.creatorUserRecordID(), original.creatorUserRecordID());
    EXPECT_EQ(back.lastModifiedUserRecordID(), original.lastModifiedUserRecordID());
    ASSERT_EQ(back.allKeys(), original.allKeys());
    for (const QString& key : original.allKeys()) {
        EXPECT_TRUE(back.value(key) == original.value(key)) << key.toStdString();
    }
    EXPECT_TRUE(back.changedKeys().isEmpty());
}

TEST(CloudRecordArchive, EqualValuesArchiveToTheSameBytesHoweverTheyWereBuilt)
{
    const QByteArray payload = QByteArrayLiteral("a payload that only the byte values hold");
    const QString text = QStringLiteral("a text that only the string values hold");
    // Each value a copy sharing one buffer, or each a buffer of its own.
    const auto build = [&](bool shared) {
        const auto bytes = [&] { return shared ? payload : QByteArray(payload.constData(), payload.size()); };
        const auto string = [&] { return shared ? text : QString(text.constData(), text.size()); };
        CloudRecord record(QStringLiteral("Vistrel"),
                           CloudRecordID{QStringLiteral("A1"), QStringLiteral("zone")});
        record.setValue("bytes", bytes());
        record.setValue("moreBytes", bytes());
        record.setValue("byteLists", QList<QByteArray>{bytes(), bytes(), bytes(), bytes(), bytes(), bytes()});
        record.setValue("string", string());
        record.setValue("strings", QList<QString>{string(), string(), string()});
        return record;
    };
    const QByteArray archived = CloudRecordArchive::archive(build(true));
    EXPECT_EQ(CloudRecordArchive::archive(build(false)), archived);
    // Each repeated value is written once and shared.
    EXPECT_EQ(archived.count(payload), 1);
    EXPECT_EQ(archived.count(text.toUtf8()), 1);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(CloudRecordArchive::archive(build(i % 2 == 0)), archived) << i;
    }
}

TEST(CloudRecordArchive, AFreshRecordHasNoSystemFieldsAfterARoundTrip)
{
    const CloudRecord back = CloudRecordArchive::unarchive(CloudRecordArchive::archive(CloudRecord("Asset")));
    EXPECT_EQ(back.recordType(), "Asset");
    EXPECT_FALSE(back.creationDate());
    EXPECT_FALSE(back.recordChangeTag());
    EXPECT_FALSE(back.creatorUserRecordID());
    EXPECT_TRUE(back.allKeys().isEmpty());
}

TEST(CloudRecordArchive, RefusesDataThatIsNoArchive)
{
    using Kind = CloudRecordArchiveError::Kind;
    const QByteArray archive = CloudRecordArchive::archive(everyKind());
    const QVariant top = PropertyList::fromData(archive);
    EXPECT_EQ(refusal({}), Kind::notAnArchive);
    EXPECT_EQ(refusal("not a property list"), Kind::notAnArchive);
    EXPECT_EQ(refusal(archive.left(archive.size() / 2)), Kind::notAnArchive);
    // The same archive as an XML property list: only the binary form is read.
    EXPECT_EQ(refusal(PropertyList::toData(top, PropertyList::Format::xml)), Kind::notAnArchive);
    // Other property lists.
    EXPECT_EQ(refusal(PropertyList::toData(QVariantList{1, 2}, PropertyList::Format::binary)),
              Kind::notAnArchive);
    EXPECT_EQ(refusal(PropertyList::toData(QVariantMap{{"root", top.toMap().value("root")}, {"version", 1}},
                                           PropertyList::Format::binary)),
              Kind::notAnArchive);
    EXPECT_EQ(refusal(envelope(1, QStringLiteral("root"))), Kind::notAnArchive);
}

// A catalog record's "recordData" with a NUL inside a value or a field name made every reader abort.
TEST(CloudRecordArchive, RefusesAnArchiveWhoseTextHoldsANul)
{
    CloudRecord record(QStringLiteral("Vistrel"), CloudRecordID{QStringLiteral("nul")});
    record.setValue(QStringLiteral("kQey"), QStringLiteral("xQy"));
    const QByteArray archive = CloudRecordArchive::archive(record);
    for (const QByteArray& text : {QByteArray("xQy"), QByteArray("kQey")}) {
        QByteArray damaged = archive;
        damaged.replace(damaged.indexOf(text) + 1, 1, QByteArray(1, '\0'));
        EXPECT_EQ(refusal(damaged), CloudRecordArchiveError::Kind::notAnArchive) << text.toStdString();
    }
}

TEST(CloudRecordArchive, RefusesOversizedInputUnread)
{
    QByteArray huge = CloudRecordArchive::archive(everyKind());
    huge.append(QByteArray(CloudRecordArchive::maximumSize, '\0'));
    EXPECT_EQ(refusal(huge), CloudRecordArchiveError::Kind::tooLarge);
}

TEST(CloudRecordArchive, RefusesOtherVersions)
{
    const QVariant root = rootOf(everyKind());
    for (const QVariant& version :
         {QVariant(qint64(0)), QVariant(qint64(2)), QVariant(QStringLiteral("1")), QVariant(1.0)}) {
        EXPECT_EQ(refusal(envelope(version, root)), CloudRecordArchiveError::Kind::unsupportedVersion)
            << version.toString().toStdString();
    }
}

TEST(CloudRecordArchive, TellsARootOfAnotherClassApart)
{
    QVariantMap root = rootOf(everyKind());
    root["class"] = QStringLiteral("NSString");
    EXPECT_EQ(refusal(envelope(1, root)), CloudRecordArchiveError::Kind::rootIsNotARecord);
    root.remove("class");
    EXPECT_EQ(refusal(envelope(1, root)), CloudRecordArchiveError::Kind::rootIsNotARecord);
}

TEST(CloudRecordArchive, RefusesMalformedRecords)
{
    const QVariantMap good = rootOf(everyKind());
    const auto fieldsWith = [&](const QString& key, const QVariant& entry) {
        QVariantMap root = good;
        QVariantMap fields = root["fields"].toMap();
        fields[key] = entry;
        root["fields"] = fields;
        return root;
    };
    const auto without = [&](const QString& key) {
        QVariantMap root = good;
        root.remove(key);
        return root;
    };
    const auto with = [&](const QString& key, const QVariant& value) {
        QVariantMap root = good;
        root[key] = value;
        return root;
    };
    const QVariantMap cases[] = {
        without("recordType"),
        without("recordID"),
        without("fields"),
        with("recordType", QString()),
        with("recordType", qint64(3)),
        with("recordID", QVariantMap{{"recordName", "A1"}}),
        with("recordID", QVariantMap{{"recordName", ""}, {"zoneName", "z"}}),
        with("creationDate", QStringLiteral("yesterday")),
        with("unexpected", 1),
        fieldsWith("x", QVariantMap{{"type", "int64"}, {"value", QStringLiteral("7")}}),
        fieldsWith("x", QVariantMap{{"type", "int64"}, {"value", 2.0}}),
        fieldsWith("x", QVariantMap{{"type", "string"}}),
        fieldsWith("x", QVariantMap{{"type", "object"}, {"value", 1}}),
        fieldsWith("x", QVariantMap{{"type", "string"}, {"value", "a"}, {"extra", 1}}),
        fieldsWith("x", QVariantMap{{"type", "stringList"}, {"value", QVariantList{"a", qint64(1)}}}),
        fieldsWith("x", QVariantMap{{"type", "stringList"}, {"value", "a"}}),
        fieldsWith("x",
                   QVariantMap{{"type", "reference"},
                               {"value",
                                QVariantMap{{"recordName", "T"}, {"zoneName", "z"}, {"action", "cascade"}}}}),
        fieldsWith("x", QVariantMap{{"type", "asset"}, {"value", QVariantMap{}}}),
        fieldsWith("x", QStringLiteral("bare")),
        fieldsWith("", QVariantMap{{"type", "string"}, {"value", "a"}}),
    };
    for (const QVariantMap& root : cases) {
        EXPECT_EQ(refusal(envelope(1, root)), CloudRecordArchiveError::Kind::malformedRecord)
            << PropertyList::toData(root, PropertyList::Format::xml).toStdString();
    }
}
