/*
 * Runs the built command-line tool as a child process and checks its exit status, output and error
 * text. Several tests also open the same domain through Preferences in the test process, so what
 * one side stores is checked from the other. The cases cover JSON round trips, deletion, refused
 * commands, damaged files and two writers at once. The tests share one domain name and start the
 * tool through a common helper, except the concurrency test, which drives it from shell loops.
 */
#include "CraftedPropertyLists.h"
#include "Preferences.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QProcess>
#include <gmock/gmock.h>

namespace {

const QString domain = QStringLiteral("com.example.Tests");

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

class VistrelDefaultsTest : public TemporaryFolderTest {
protected:
    // Uses EXPECT rather than ASSERT because ASSERT returns without a value, which a function
    // returning ToolRun cannot do. Trimming removes the newline the tool adds after its text, so
    // expected strings carry none.
    ToolRun run(const QStringList& arguments) const
    {
        QProcess process;
        process.start(QStringLiteral(VISTREL_DEFAULTS_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(process.readAllStandardError()).trimmed()};
    }
};

TEST_F(VistrelDefaultsTest, WrittenJsonValuesReadBackAsTheSameJson)
{
    const struct {
        const char* json;
        const char* printed;
    } cases[] = {
        {"true", "true"},
        {"42", "42"},
        {"-1", "-1"},
        {"2.5", "2.5"},
        {"\"text\"", "\"text\""},
        {"[1,\"a\",false]", "[\n    1,\n    \"a\",\n    false\n]"},
        {"{\"mirrored\":{}}", "{\n    \"mirrored\": {\n    }\n}"},
    };
    // Each case overwrites the same key, so after the loop the domain holds the last value, the
    // "mirrored" object that the library check below expects.
    for (const auto& c : cases) {
        const ToolRun written = run({"write", domain, "key", QString::fromUtf8(c.json)});
        EXPECT_EQ(written.status, 0) << c.json << written.err.toStdString();
        const ToolRun shown = run({"read", domain, "key"});
        EXPECT_EQ(shown.status, 0) << c.json;
        EXPECT_EQ(shown.out, QString::fromUtf8(c.printed)) << c.json;
    }
    // What the tool wrote, the library reads.
    EXPECT_EQ(Preferences(domain).value(QStringLiteral("key")).toMap().keys(), QStringList{"mirrored"});
}

TEST_F(VistrelDefaultsTest, ReadingADomainPrintsEveryStoredKeyButNoBookkeeping)
{
    Preferences(domain).setValue(QStringLiteral("a"), qint64(1));
    Preferences(domain).setValue(QStringLiteral("b"), QStringLiteral("x"));
    const ToolRun shown = run({"read", domain});
    EXPECT_EQ(shown.status, 0);
    // The whole output is compared, so one additional key in the printed domain would fail the
    // test.
    EXPECT_EQ(shown.out, QStringLiteral("{\n    \"a\": 1,\n    \"b\": \"x\"\n}"));
}

TEST_F(VistrelDefaultsTest, DeleteRemovesTheKey)
{
    run({"write", domain, "a", "1"});
    EXPECT_EQ(run({"delete", domain, "a"}).status, 0);
    const ToolRun shown = run({"read", domain, "a"});
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.err, QStringLiteral("vistrel-defaults: com.example.Tests has no value for \"a\""));
    // The second delete fails because the tool looks for the key before removing it, and the first
    // delete took it away.
    EXPECT_EQ(run({"delete", domain, "a"}).status, 1);
}

TEST_F(VistrelDefaultsTest, BadCommandsFailWithAMessage)
{
    const struct {
        QStringList arguments;
        int status;
        const char* message;
    } cases[] = {
        {{}, 64, "usage: vistrel-defaults read DOMAIN [KEY]"},
        {{"read"}, 64, "usage:"},
        {{"copy", domain}, 64, "usage:"},
        {{"write", domain, "a"}, 64, "usage:"},
        {{"read", "../escape"}, 1, "vistrel-defaults: \"../escape\" is not a valid domain"},
        {{"write", domain, "a", "{broken"}, 1, "vistrel-defaults: the value is not JSON"},
        {{"write", domain, "a", "null"}, 1, "vistrel-defaults: the value is not JSON"},
        {{"write", domain, "_revisions", "1"}, 1, "vistrel-defaults: \"_revisions\" cannot be used"},
    };
    // Only the start of the message is compared, so the cases need not repeat the full usage text.
    // The domain is checked before the command, which is why "copy" needs a valid domain to reach
    // the usage error.
    for (const auto& c : cases) {
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.startsWith(QString::fromUtf8(c.message))) << result.err.toStdString();
    }
}

TEST_F(VistrelDefaultsTest, ReadingADamagedDomainFailsWithAMessageAndKeepsACopy)
{
    for (const CraftedPropertyList& crafted : craftedPropertyLists()) {
        const QString folder = QStringLiteral("home/.config/vistrel/");
        // Starts every crafted file from an empty folder. Otherwise copies kept for earlier files
        // would break the check for exactly one copy.
        QDir(path(folder)).removeRecursively();
        writeFile(folder + domain + ".plist", crafted.data);
        const ToolRun result = run({"read", domain});
        EXPECT_EQ(result.status, 1) << crafted.name.toStdString();
        EXPECT_THAT(result.err.toStdString(), ::testing::HasSubstr(crafted.message.toStdString()));
        const QStringList copies = QDir(path(folder)).entryList({domain + ".plist.unreadable-*"});
        ASSERT_EQ(copies.size(), 1) << crafted.name.toStdString();
        QFile copy(path(folder + copies[0]));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), crafted.data) << crafted.name.toStdString();

        // The damaged file must not block the domain: a write after the failed read succeeds and
        // its value reads back.
        EXPECT_EQ(run({"write", domain, "a", "1"}).status, 0) << crafted.name.toStdString();
        EXPECT_EQ(run({"read", domain, "a"}).out, "1") << crafted.name.toStdString();
    }
}

TEST_F(VistrelDefaultsTest, TwoWriteLoopsOnOneDomainLoseNoWrite)
{
    constexpr int writes = 40;
    // With "sh -c", the arguments after the script become $0 and $1, here the tool's path and the
    // key prefix. The first loop therefore writes a1=1 up to a40=40, and a failed write ends its
    // loop with status 1.
    const QString script =
        QStringLiteral("for i in $(seq 1 %1); do \"$0\" write %2 \"$1$i\" \"$i\" || exit 1; done")
            .arg(writes)
            .arg(domain);
    QProcess first;
    QProcess second;
    // One loop runs without a session bus: the file watch and the lock do not need one.
    QProcessEnvironment noBus = QProcessEnvironment::systemEnvironment();
    noBus.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    second.setProcessEnvironment(noBus);
    // Both loops start before either is waited for, so their writes can overlap.
    first.start(QStringLiteral("sh"), {"-c", script, VISTREL_DEFAULTS_PATH, "a"});
    second.start(QStringLiteral("sh"), {"-c", script, VISTREL_DEFAULTS_PATH, "b"});
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    const QVariantMap stored = Preferences(domain).storedValues();
    // Two loops of 40 distinct keys must leave 80 entries. A writer that saved over the other's
    // change would leave fewer.
    EXPECT_EQ(stored.size(), 2 * writes);
    for (int i = 1; i <= writes; ++i) {
        EXPECT_EQ(stored.value(QStringLiteral("a%1").arg(i)), qint64(i)) << i;
        EXPECT_EQ(stored.value(QStringLiteral("b%1").arg(i)), qint64(i)) << i;
    }
}

} // namespace
