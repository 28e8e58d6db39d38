#include "CraftedPropertyLists.h"
#include "PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdlib>
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

namespace {

QVariantMap sample()
{
    return QVariantMap{
        {"text", QStringLiteral("héllo ✓")},
        {"negative", qint64(-5)},
        {"big", qint64(1) << 40},
        {"real", 2.5},
        {"flag", true},
        {"bytes", QByteArray("\x00\x01\xff", 3)},
        {"date", QDateTime(QDate(2024, 5, 1), QTime(12, 30, 15), Qt::UTC)},
        {"list", QVariantList{1, QStringLiteral("two"), QVariantMap{{"three", 3}}}},
        {"empty", QVariantMap{}},
    };
}

} // namespace

class PropertyListRoundTrip : public ::testing::TestWithParam<PropertyList::Format> {};

TEST_P(PropertyListRoundTrip, KeepsEveryValueKind)
{
    PropertyList::Format detected{};
    const QVariant back = PropertyList::fromData(PropertyList::toData(sample(), GetParam()), &detected);
    EXPECT_EQ(detected, GetParam());
    const QVariantMap map = back.toMap();
    const QVariantMap expected = sample();
    ASSERT_EQ(map.keys(), expected.keys());
    for (const QString& key : expected.keys()) {
        EXPECT_EQ(map.value(key), expected.value(key)) << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PropertyListRoundTrip,
                         ::testing::Values(PropertyList::Format::xml, PropertyList::Format::binary));

TEST(PropertyList, DatesCountFromTheReferenceDate)
{
    const QByteArray xml =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><date>2001-01-01T00:01:00Z</date></plist>";
    EXPECT_EQ(PropertyList::fromData(xml).toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC));
}

TEST(PropertyList, BinaryDatesKeepTheirMilliseconds)
{
    const QDateTime date(QDate(2024, 5, 1), QTime(9, 26, 53, 589), Qt::UTC);
    const QVariant back =
        PropertyList::fromData(PropertyList::toData(QVariantMap{{"d", date}}, PropertyList::Format::binary));
    EXPECT_EQ(back.toMap().value("d").toDateTime(), date);
}

TEST(PropertyList, DatesKeepTheirMillisecondsInBothFormats)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime second(QDate(2024, 5, 1), QTime(9, 26, 53), Qt::UTC);
    // Dates of one second with and without milliseconds, and dates before the reference date.
    const QList<QDateTime> dates{second.addMSecs(589),
                                 second.addMSecs(1),
                                 second.addMSecs(999),
                                 second,
                                 reference.addMSecs(-750),
                                 reference.addMSecs(-86400250),
                                 reference};
    QVariantList list;
    for (const QDateTime& date : dates) {
        list.append(date);
    }
    const QVariantMap value{{"list", list}, {"nested", QVariantMap{{"d", dates[4]}}}, {"one", dates[0]}};
    for (const PropertyList::Format format : {PropertyList::Format::xml, PropertyList::Format::binary}) {
        SCOPED_TRACE(format == PropertyList::Format::xml ? "xml" : "binary");
        const QVariantMap back = PropertyList::fromData(PropertyList::toData(value, format)).toMap();
        const QVariantList backList = back.value("list").toList();
        ASSERT_EQ(backList.size(), dates.size());
        for (qsizetype i = 0; i < dates.size(); ++i) {
            EXPECT_EQ(backList[i].toDateTime(), dates[i])
                << dates[i].toString(Qt::ISODateWithMs).toStdString();
        }
        EXPECT_EQ(back.value("nested").toMap().value("d").toDateTime(), dates[4]);
        EXPECT_EQ(back.value("one").toDateTime(), dates[0]);
    }
}

TEST(PropertyList, XmlDatesKeepTheStandardFormAndNoteTheirMilliseconds)
{
    const QDateTime second(QDate(2024, 5, 1), QTime(9, 26, 53), Qt::UTC);
    const QByteArray xml = PropertyList::toData(QVariantMap{{"a", second.addMSecs(589)}, {"b", second}},
                                                PropertyList::Format::xml);
    EXPECT_TRUE(xml.contains("<date>2024-05-01T09:26:53Z</date><!--2024-05-01T09:26:53.589Z-->\n"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("<date>2024-05-01T09:26:53Z</date>\n</dict>")) << xml.toStdString();
    // A date changed by another tool that kept the note reads as it now is.
    QByteArray edited = xml;
    edited.replace("<date>2024-05-01T09:26:53Z</date><!--", "<date>2024-05-01T10:00:00Z</date><!--");
    EXPECT_EQ(PropertyList::fromData(edited).toMap().value("a").toDateTime(),
              QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
}

TEST(PropertyList, ARepeatedScalarIsWrittenOnceInBinary)
{
    const QByteArray payload = QByteArrayLiteral("repeated data payload");
    QVariantList list;
    for (int i = 0; i < 64; ++i) {
        list.append(QByteArray(payload.constData(), payload.size())); // each a buffer of its own
    }
    list.append(QStringLiteral("repeated data payload")); // the same bytes as a string: another object
    const QByteArray binary = PropertyList::toData(QVariantMap{{"list", list}}, PropertyList::Format::binary);
    EXPECT_EQ(binary.count(payload), 2);
    EXPECT_EQ(PropertyList::fromData(binary).toMap().value("list").toList(), list);
}

// Without repeated data, the layout is the one libplist writes, so what was written before reads and
// compares the same.
TEST(PropertyList, BinaryWithoutRepeatedDataIsLaidOutAsLibplistLaysItOut)
{
    QVariantList many;
    for (int i = 0; i < 300; ++i) {
        many.append(
            QVariantMap{{"n", i}, {"t", QString("item %1").arg(i % 7)}, {"d", QByteArray::number(i)}});
    }
    for (const QVariant& value :
         {QVariant(sample()), QVariant(QVariantMap{{"many", many}, {"sample", sample()}})}) {
        const QByteArray ours = PropertyList::toData(value, PropertyList::Format::binary);
        plist_t node = nullptr;
        plist_from_bin(ours.constData(), uint32_t(ours.size()), &node);
        ASSERT_NE(node, nullptr);
        char* theirs = nullptr;
        uint32_t length = 0;
        plist_to_bin(node, &theirs, &length);
        plist_free(node);
        EXPECT_EQ(ours, QByteArray(theirs, qsizetype(length)));
        std::free(theirs);
    }
}

TEST(PropertyList, RejectsMalformedInput)
{
    for (const QByteArray& bad : {QByteArray(), QByteArray("not a plist"), QByteArray("bplist00\x01\x02", 10),
                                  QByteArray("<plist><dict><key>a</key></plist>")}) {
        EXPECT_THROW(PropertyList::fromData(bad), PropertyListError) << bad.toStdString();
    }
    EXPECT_THROW(PropertyList::fromData(QByteArray(100, 'x'), nullptr, 10), PropertyListError);
    EXPECT_THROW(PropertyList::toData(QVariant(), PropertyList::Format::xml), PropertyListError);
    EXPECT_THROW(PropertyList::readFile(QStringLiteral("/nonexistent/file.plist")), PropertyListError);
}

// What is no regular file of at most the allowed size is refused at once, before anything is read: a FIFO
// would block the open, a device or a huge file would fill the memory.
TEST(PropertyList, AFileThatIsNoRegularFileOfTheAllowedSizeIsRefusedAtOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fifo = folder.filePath(QStringLiteral("fifo.plist"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = folder.filePath(QStringLiteral("zero.plist"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString sparse = folder.filePath(QStringLiteral("sparse.plist"));
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(3) << 30));
    }
    const QString directory = folder.filePath(QStringLiteral("folder.plist"));
    ASSERT_TRUE(QDir().mkpath(directory));

    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {fifo, QStringLiteral("it is not a regular file")},
        {zero, QStringLiteral("it is not a regular file")},
        {sparse, QStringLiteral("it is larger than 67108864 bytes")},
        {directory, QStringLiteral("it is not a regular file")},
        {folder.filePath(QStringLiteral("missing.plist")), QStringLiteral("No such file or directory")},
    };
    for (const auto& c : cases) {
        try {
            PropertyList::readFile(c.path);
            ADD_FAILURE() << "read " << c.path.toStdString();
        } catch (const PropertyListError& error) {
            EXPECT_EQ(error.localizedDescription(), "Could not read " + c.path + ": " + c.reason);
        }
    }
}

// A binary list of `levels` arrays, each holding the next one twice, then an integer: a few dozen bytes
// that libplist, which copies a shared object at every reference, would expand to 2^levels nodes.
QByteArray doublingArrays(int levels)
{
    QByteArray data = QByteArrayLiteral("bplist00");
    QByteArray offsets;
    for (int level = 0; level < levels; ++level) {
        offsets += char(data.size());
        data += char(0xA2);
        data += char(level + 1);
        data += char(level + 1);
    }
    offsets += char(data.size());
    data += QByteArray("\x10\x07", 2);
    const auto table = quint64(data.size());
    data += offsets;
    data += QByteArray(6, '\0');
    data += char(1); // offset size
    data += char(1); // reference size
    for (const quint64 value : {quint64(levels + 1), quint64(0), table}) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            data += char((value >> shift) & 0xff);
        }
    }
    return data;
}

TEST(PropertyList, SharedObjectsThatExpandPastTheListsSizeAreRefused)
{
    // Shared a little, it reads: 1 + 2 + 4 + 8 values from a list of more bytes.
    const QVariant small = PropertyList::fromData(doublingArrays(3));
    const QVariantList pair{7, 7};
    const QVariantList four{pair, pair};
    EXPECT_EQ(small, QVariant(QVariantList{four, four}));

    try {
        PropertyList::fromData(doublingArrays(40));
        ADD_FAILURE() << "read";
    } catch (const PropertyListError& error) {
        EXPECT_EQ(error.localizedDescription(),
                  "Property list is malformed: its shared objects expand to more values than it has bytes");
    }
}

// Long arrays read whole and in order, and an error in one names its index.
TEST(PropertyList, LongBinaryArraysReadInOrder)
{
    QVariantList items;
    for (int i = 0; i < 100000; ++i) {
        items.append(QVariantMap{{QStringLiteral("index"), qint64(i)}});
    }
    const QVariant back = PropertyList::fromData(PropertyList::toData(items, PropertyList::Format::binary));
    EXPECT_EQ(back, QVariant(items));

    // The integer 76543 turned into a keyed-archive UID of the same length, which is refused by its path.
    QByteArray data = PropertyList::toData(items, PropertyList::Format::binary);
    const qsizetype at = data.indexOf(QByteArray("\x12\x00\x01\x2a\xff", 5));
    ASSERT_GE(at, 0);
    data[at] = char(0x83);
    try {
        PropertyList::fromData(data);
        ADD_FAILURE() << "read";
    } catch (const PropertyListError& error) {
        EXPECT_EQ(error.localizedDescription(),
                  "Property list holds a keyed-archive UID, which is not supported at \"[76543].index\"");
    }
}

// Inputs that made libplist assert, read back wrong, or leak: each is a clear error naming where it is.
TEST(PropertyList, CraftedInputsAreErrorsNamingTheirPath)
{
    for (const CraftedPropertyList& crafted : craftedPropertyLists()) {
        try {
            PropertyList::fromData(crafted.data);
            ADD_FAILURE() << crafted.name.toStdString() << " was read";
        } catch (const PropertyListError& error) {
            EXPECT_EQ(error.localizedDescription(), crafted.message) << crafted.name.toStdString();
        }
    }
}

TEST(PropertyList, DatesAtTheEdgesOfTheRangeAndBeforeTheReferenceReadExactly)
{
    for (const double seconds : {-2147483648.0, 2147483647.0, -0.5, -86400.25}) {
        const QDateTime read =
            PropertyList::fromData(binaryPropertyListDate(seconds)).toMap().value("d").toDateTime();
        EXPECT_EQ(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).msecsTo(read), qint64(seconds * 1000))
            << seconds;
    }
}

TEST(PropertyList, TextWithANulHasNoPropertyListForm)
{
    for (const auto format : {PropertyList::Format::xml, PropertyList::Format::binary}) {
        EXPECT_THROW(PropertyList::toData(QVariantMap{{"a", QString(QChar(0))}}, format), PropertyListError);
        EXPECT_THROW(PropertyList::toData(QVariantMap{{QString(QChar(0)), 1}}, format), PropertyListError);
    }
}
