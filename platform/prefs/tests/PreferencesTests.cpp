#include "EventWait.h"
#include "FileSizeLimit.h"
#include "Preferences.h"
#include "PreferencesError.h"
#include "PropertyList.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <limits>
#include <sys/stat.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const QString domain = QStringLiteral("com.example.Tests");

class PreferencesTest : public TemporaryFolderTest {
protected:
    PreferencesTest()
    {
        Preferences::setProblemHandler([this](const QString& message) { problems_ << message; });
    }
    ~PreferencesTest() override { Preferences::setProblemHandler({}); }

    QString file() const { return path(QStringLiteral("home/.config/vistrel/") + domain + ".plist"); }
    QVariantMap fileContents() const { return PropertyList::readFile(file()).toMap(); }
    QByteArray fileBytes() const
    {
        QFile current(file());
        return current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray();
    }

    QStringList problems_;
};

TEST_F(PreferencesTest, TypedKeysReadTheirDefaultsUntilWritten)
{
    Preferences preferences(domain);
    const Preferences::Key<bool> flag{QStringLiteral("flag"), true};
    const Preferences::Key<qint64> count{QStringLiteral("count"), 3};
    const Preferences::Key<std::optional<QString>> note{QStringLiteral("note"), std::nullopt};

    EXPECT_TRUE(preferences.get(flag));
    EXPECT_EQ(preferences.get(count), 3);
    EXPECT_EQ(preferences.get(note), std::nullopt);
    EXPECT_FALSE(QFile::exists(file()));

    EXPECT_EQ(preferences.set(flag, false), Preferences::WriteResult::written);
    EXPECT_EQ(preferences.set(note, std::optional<QString>(QStringLiteral("hello"))),
              Preferences::WriteResult::written);
    EXPECT_FALSE(preferences.get(flag));
    EXPECT_EQ(preferences.get(note), QStringLiteral("hello"));

    // Writing none removes the key, so the default shows again.
    preferences.set(note, std::optional<QString>());
    EXPECT_EQ(preferences.get(note), std::nullopt);
    EXPECT_FALSE(fileContents().contains(QStringLiteral("note")));
}

TEST_F(PreferencesTest, RegisteredDefaultsAreReadButNeverStored)
{
    Preferences preferences(domain);
    const Preferences::Key<qint64> count{QStringLiteral("count"), 3};
    preferences.registerDefaults({{QStringLiteral("count"), qint64(7)}});
    EXPECT_EQ(preferences.get(count), 7);
    EXPECT_TRUE(preferences.storedValues().isEmpty());

    // Another object of the same domain has its own registration domain.
    Preferences other(domain);
    EXPECT_EQ(other.get(count), 3);
}

TEST_F(PreferencesTest, RemovingAnAbsentKeyChangesNothing)
{
    Preferences preferences(domain);
    int changes = 0;
    QObject::connect(&preferences, &Preferences::changed, [&] { ++changes; });
    preferences.removeValue(QStringLiteral("error"));
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(preferences.revision(QStringLiteral("error")), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(PreferencesTest, TheFileIsAnXmlPropertyListOfTheValues)
{
    Preferences preferences(domain);
    preferences.setValue(QStringLiteral("name"), QStringLiteral("Vistrel"));
    preferences.setValue(QStringLiteral("list"), QVariantList{qint64(1), 2.5, true});
    QFile stored(file());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray text = stored.readAll();
    EXPECT_TRUE(text.startsWith("<?xml")) << text.toStdString();
    EXPECT_EQ(fileContents().value(QStringLiteral("name")), QStringLiteral("Vistrel"));
    EXPECT_EQ(fileContents().value(QStringLiteral("list")), (QVariantList{qint64(1), 2.5, true}));
}

TEST_F(PreferencesTest, WritersOfOneDomainKeepEachOthersKeys)
{
    Preferences first(domain);
    Preferences second(domain);
    // Both have read the (empty) file before either writes.
    EXPECT_TRUE(first.storedValues().isEmpty());
    EXPECT_TRUE(second.storedValues().isEmpty());

    first.setValue(QStringLiteral("a"), qint64(1));
    second.setValue(QStringLiteral("b"), qint64(2));
    first.setValue(QStringLiteral("c"), qint64(3));

    const QVariantMap expected{{"a", qint64(1)}, {"b", qint64(2)}, {"c", qint64(3)}};
    EXPECT_EQ(first.storedValues(), expected);
    EXPECT_EQ(second.storedValues(), expected);
}

TEST_F(PreferencesTest, CompareAndSwapRefusesAStaleRevision)
{
    Preferences mine(domain);
    Preferences theirs(domain);
    const Preferences::Key<qint64> count{QStringLiteral("count"), 0};

    const auto seen = mine.read(count);
    EXPECT_EQ(seen.revision, 0);
    theirs.set(count, 10);

    EXPECT_EQ(mine.compareAndSwap(count, seen.revision, seen.value + 1), Preferences::WriteResult::conflict);
    EXPECT_EQ(mine.get(count), 10);

    const auto fresh = mine.read(count);
    EXPECT_EQ(fresh.revision, 1);
    EXPECT_EQ(mine.compareAndSwap(count, fresh.revision, fresh.value + 1), Preferences::WriteResult::written);
    EXPECT_EQ(theirs.read(count).value, 11);
    EXPECT_EQ(theirs.read(count).revision, 2);
}

TEST_F(PreferencesTest, UpdateStartsAgainFromTheValueAnotherWriterStored)
{
    Preferences mine(domain);
    Preferences theirs(domain);
    const Preferences::Key<qint64> count{QStringLiteral("count"), 0};

    int attempts = 0;
    const auto result = mine.update(count, [&](qint64& value) {
        if (++attempts == 1) {
            theirs.set(count, 100); // lands between this read and the write
        }
        value += 1;
    });
    EXPECT_EQ(result, Preferences::WriteResult::written);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(theirs.get(count), 101);
}

TEST_F(PreferencesTest, AValueWithoutAStoredFormIsRefusedAndTheStoredValueStays)
{
    Preferences preferences(domain);
    const Preferences::Key<double> ratio{QStringLiteral("ratio"), 1.0};
    preferences.set(ratio, 0.5);

    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(preferences.set(ratio, bad), Preferences::WriteResult::refused);
        EXPECT_EQ(preferences.get(ratio), 0.5);
    }
    EXPECT_EQ(preferences.revision(QStringLiteral("ratio")), 1);
    ASSERT_EQ(problems_.size(), 2);
    EXPECT_THAT(problems_[0].toStdString(), HasSubstr("Refused to store ratio in com.example.Tests"));
}

TEST_F(PreferencesTest, AStoredValueThatDoesNotDecodeIsKeptAndCopiedBesideTheFile)
{
    Preferences preferences(domain);
    const Preferences::Key<bool> flag{QStringLiteral("flag"), true};
    preferences.setValue(QStringLiteral("flag"), QStringLiteral("not a boolean"));

    EXPECT_TRUE(preferences.get(flag));
    EXPECT_TRUE(preferences.get(flag));
    // Reported once, however often it is read.
    ASSERT_EQ(problems_.size(), 1);
    EXPECT_THAT(problems_[0].toStdString(),
                HasSubstr("Stored value of \"flag\" in com.example.Tests does not decode"));

    // The stored text stays, and a copy waits beside the file.
    EXPECT_EQ(fileContents().value(QStringLiteral("flag")), QStringLiteral("not a boolean"));
    const QString copy =
        path(QStringLiteral("home/.config/vistrel/com.example.Tests.flag.r1.undecoded.plist"));
    EXPECT_EQ(PropertyList::readFile(copy).toMap().value(QStringLiteral("flag")),
              QStringLiteral("not a boolean"));
}

TEST_F(PreferencesTest, AnUnreadableFileIsCopiedAsideAndLosesNothingFurther)
{
    writeFile(QStringLiteral("home/.config/vistrel/") + domain + ".plist", "this is not a property list");
    Preferences preferences(domain);
    EXPECT_TRUE(preferences.storedValues().isEmpty());
    ASSERT_EQ(problems_.size(), 1);
    EXPECT_THAT(problems_[0].toStdString(), HasSubstr("is unreadable"));

    const QStringList copies =
        QDir(path(QStringLiteral("home/.config/vistrel"))).entryList({domain + ".plist.unreadable-*"});
    ASSERT_EQ(copies.size(), 1);
    QFile copy(path(QStringLiteral("home/.config/vistrel/") + copies[0]));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "this is not a property list");

    preferences.setValue(QStringLiteral("a"), qint64(1));
    EXPECT_EQ(fileContents().value(QStringLiteral("a")), qint64(1));
}

// What is no regular file of at most the allowed size is refused at once and renamed aside whole, never
// copied: a FIFO would block every reader, a device or a huge file would fill the memory and the disk.
TEST_F(PreferencesTest, AFileThatIsNoRegularFileOfTheAllowedSizeIsSetAsideAtOnceAndLosesNothing)
{
    const QString folder = path(QStringLiteral("home/.config/vistrel"));
    const auto isFifo = [](const QString& aside) {
        struct stat status {};
        return ::lstat(QFile::encodeName(aside).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
    };
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
        QString reason;
        std::function<bool(const QString& aside)> kept;
    } cases[] = {
        {"a FIFO", [](const QString& at) { ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0); },
         QStringLiteral("it is not a regular file"), isFifo},
        {"a link to /dev/zero",
         [](const QString& at) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at)); },
         QStringLiteral("it is not a regular file"),
         [](const QString& aside) {
             return QFileInfo(aside).symLinkTarget() == QStringLiteral("/dev/zero");
         }},
        {"a sparse file of 3 GiB",
         [](const QString& at) {
             QFile file(at);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(qint64(3) << 30));
         },
         QStringLiteral("it is larger than 67108864 bytes"),
         [](const QString& aside) { return QFileInfo(aside).size() == qint64(3) << 30; }},
        {"a folder", [](const QString& at) { ASSERT_TRUE(QDir().mkpath(at + QStringLiteral("/inside"))); },
         QStringLiteral("it is not a regular file"),
         [](const QString& aside) { return QFileInfo(aside + QStringLiteral("/inside")).isDir(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        c.make(file());
        problems_.clear();

        Preferences preferences(domain);
        EXPECT_TRUE(preferences.storedValues().isEmpty());
        const QString reason = preferences.unreadableReason();
        const QString expected = QStringLiteral("Preferences file %1 is unreadable (Could not read %1: %2); "
                                                "set it aside at %1.unreadable-")
                                     .arg(file(), c.reason);
        EXPECT_TRUE(reason.startsWith(expected)) << reason.toStdString();
        EXPECT_EQ(problems_, QStringList{reason});

        const QStringList asides = QDir(folder).entryList({domain + ".plist.unreadable-*"},
                                                          QDir::AllEntries | QDir::System | QDir::Hidden);
        ASSERT_EQ(asides.size(), 1);
        EXPECT_EQ(folder + QLatin1Char('/') + asides[0],
                  reason.mid(reason.lastIndexOf(QLatin1Char(' ')) + 1));
        EXPECT_TRUE(c.kept(folder + QLatin1Char('/') + asides[0]));

        // The domain works again, beside what was set aside.
        preferences.setValue(QStringLiteral("a"), qint64(1));
        EXPECT_EQ(fileContents().value(QStringLiteral("a")), qint64(1));
        EXPECT_EQ(Preferences(domain).value(QStringLiteral("a")), qint64(1));
        EXPECT_TRUE(c.kept(folder + QLatin1Char('/') + asides[0]));
    }
}

// A lock file that cannot be opened names the system's reason; both cases fail for root as well.
TEST_F(PreferencesTest, ALockFileThatCannotBeOpenedNamesTheCause)
{
    const QString lock = file() + QStringLiteral(".lock");
    const struct {
        const char* what;
        std::function<void()> make;
        int error;
    } cases[] = {
        {"a folder in its place",
         [&] { makeFolder(QStringLiteral("home/.config/vistrel/") + domain + ".plist.lock"); }, EISDIR},
        {"a link into a missing folder",
         [&] { ASSERT_TRUE(QFile::link(path(QStringLiteral("missing/lock")), lock)); }, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path(QStringLiteral("home/.config/vistrel"))).removeRecursively();
        Preferences preferences(domain);
        c.make();
        try {
            preferences.setValue(QStringLiteral("a"), qint64(1));
            ADD_FAILURE() << "written";
        } catch (const PreferencesError& error) {
            EXPECT_EQ(error.localizedDescription(),
                      QStringLiteral("Cannot open the lock file %1: %2")
                          .arg(lock, QString::fromLocal8Bit(std::strerror(c.error))));
        }
        EXPECT_FALSE(QFile::exists(file()));
    }
}

TEST_F(PreferencesTest, AFileWhoseRootIsNoDictionaryIsCopiedAsideAndDamagedRevisionsReadAsNone)
{
    const QByteArray array = PropertyList::toData(QVariantList{1, 2}, PropertyList::Format::xml);
    writeFile(QStringLiteral("home/.config/vistrel/") + domain + ".plist", array);
    {
        Preferences preferences(domain);
        EXPECT_THAT(preferences.unreadableReason().toStdString(), HasSubstr("is not a dictionary"));
        preferences.setValue(QStringLiteral("a"), qint64(1));
    }
    const QStringList copies =
        QDir(path(QStringLiteral("home/.config/vistrel"))).entryList({domain + ".plist.unreadable-*"});
    ASSERT_EQ(copies.size(), 1);
    QFile copy(path(QStringLiteral("home/.config/vistrel/") + copies[0]));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), array);

    const QVariantMap damaged{{"a", qint64(1)},
                              {"_revisions", QVariantMap{{"a", std::nan("")}, {"b", QStringLiteral("7")}}}};
    PropertyList::writeFile(file(), damaged, PropertyList::Format::xml);
    Preferences preferences(domain);
    EXPECT_TRUE(preferences.unreadableReason().isEmpty());
    EXPECT_EQ(preferences.revision(QStringLiteral("a")), 0);
    EXPECT_EQ(preferences.revision(QStringLiteral("b")), 0);
}

TEST_F(PreferencesTest, AWriteThatWouldPassTheReadLimitIsRefusedAndTheFileStays)
{
    Preferences preferences(domain);
    preferences.setValue(QStringLiteral("setting"), QStringLiteral("kept"));
    // Each value takes about a quarter of the limit in the file: the fourth one would pass it.
    const QByteArray large(Preferences::maximumFileSize / 5, 'x');
    QStringList stored;
    QString refusal;
    for (int index = 0; index < 6 && refusal.isEmpty(); ++index) {
        const QString key = QStringLiteral("large%1").arg(index);
        const QByteArray before = fileBytes();
        try {
            preferences.setValue(key, large);
            stored << key;
        } catch (const PreferencesError& error) {
            refusal = error.localizedDescription();
            EXPECT_EQ(fileBytes(), before) << "the file stays as it was";
            EXPECT_FALSE(preferences.storedValues().contains(key));
        }
    }
    EXPECT_EQ(stored.size(), 3);
    EXPECT_THAT(refusal.toStdString(), HasSubstr("Cannot store large3 in com.example.Tests"));
    EXPECT_THAT(refusal.toStdString(), HasSubstr("more than the 67108864 a preferences file may hold"));

    // Another reader finds every key the accepted writes stored.
    Preferences reader(domain);
    EXPECT_TRUE(reader.unreadableReason().isEmpty()) << reader.unreadableReason().toStdString();
    EXPECT_EQ(reader.value(QStringLiteral("setting")), QStringLiteral("kept"));
    for (const QString& key : stored) {
        EXPECT_EQ(reader.value(key).toByteArray().size(), large.size()) << key.toStdString();
    }
}

TEST_F(PreferencesTest, NamesThatCannotBeUsedAreRefused)
{
    for (const char* bad : {"", ".hidden", "a/b", "../up", "with space"}) {
        EXPECT_THROW(Preferences(QString::fromLatin1(bad)), PreferencesError) << bad;
    }
    Preferences preferences(domain);
    EXPECT_THROW(preferences.setValue(QStringLiteral("_revisions"), qint64(1)), PreferencesError);
    EXPECT_THROW(preferences.setValue(QString(), qint64(1)), PreferencesError);
}

TEST_F(PreferencesTest, OwnWritesAreAnnouncedAtOnceWithTheOldAndNewValue)
{
    Preferences preferences(domain);
    const Preferences::Key<qint64> count{QStringLiteral("count"), 0};
    QList<std::pair<qint64, qint64>> deliveries;
    QObject context;
    preferences.observe<qint64>(
        count, &context,
        [&](qint64 before, qint64 after) {
            deliveries.append({before, after});
        },
        true);
    EXPECT_EQ(deliveries, (QList<std::pair<qint64, qint64>>{{0, 0}}));

    preferences.set(count, 5);
    // Writing an equal value is a change of the stored value too.
    preferences.set(count, 5);
    EXPECT_EQ(deliveries, (QList<std::pair<qint64, qint64>>{{0, 0}, {0, 5}, {5, 5}}));
}

TEST_F(PreferencesTest, ChangesByAnotherWriterArriveThroughTheWatch)
{
    Preferences observer(domain);
    Preferences writer(domain);
    QStringList keys;
    QObject::connect(&observer, &Preferences::changed, &observer, [&](const QString& key) { keys << key; });

    // The file is created, then replaced by renames: the watch must follow each new file.
    for (qint64 i = 1; i <= 3; ++i) {
        writer.setValue(QStringLiteral("count"), i);
        EXPECT_TRUE(processEventsUntil([&] { return keys.size() == i; })) << i;
        EXPECT_EQ(observer.value(QStringLiteral("count")), i);
    }
    EXPECT_THAT(keys, ElementsAre("count", "count", "count"));
}

} // namespace

// A write the disk refuses is an error that names the cause, and the stored value stays.
TEST_F(PreferencesTest, AFailedWriteNamesItsCauseAndKeepsTheStoredValue)
{
    Preferences preferences(domain);
    const Preferences::Key<QString> note{QStringLiteral("note"), QString()};
    preferences.set(note, QStringLiteral("kept"));
    try {
        const FileSizeLimit full(0);
        preferences.set(note, QStringLiteral("lost"));
        ADD_FAILURE() << "the write was reported done";
    } catch (const PreferencesError& error) {
        EXPECT_THAT(error.localizedDescription().toStdString(),
                    HasSubstr(QString::fromLocal8Bit(std::strerror(EFBIG)).toStdString()));
        EXPECT_THAT(error.localizedDescription().toStdString(), HasSubstr(file().toStdString()));
    }
    EXPECT_EQ(preferences.get(note), QStringLiteral("kept"));
    EXPECT_EQ(fileContents().value(QStringLiteral("note")).toString(), QStringLiteral("kept"));
}
