/*
 * Checks what a feedback report may carry from the user's machine: a log cut to a byte limit,
 * files from registered providers, and zip archives, with the home path, login and host name
 * replaced by placeholders. The fixture gives the manager an invented identity and captures log
 * lines, and tests replace only the process runner behind the log export, so command building and
 * line handling still run. Archives are packed and unpacked with the system's tools to inspect the
 * results. One test reads a real journal and is skipped where none can be had.
 */
#include "ApiError.h"
#include "AppLogger.h"
#include "AwaitTask.h"
#include "FeedbackLogFitting.h"
#include "FeedbackManager.h"
#include "FeedbackScrubber.h"
#include "LogExport.h"
#include "LogExportError.h"
#include "ManualClock.h"
#include "Preferences.h"
#include "PrivateJournal.h"
#include "PropertyList.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// The default fill is ASCII, so the count is also the size in UTF-8 bytes.
QString bytes(int count, char fill = 'x')
{
    return QString(count, QLatin1Char(fill));
}

TEST(FeedbackLogFitting, KeepsTheNewestLinesThatFitBehindTheNote)
{
    const qsizetype note = FeedbackLogFitting::truncationNote.size();
    // The limits below are worked out from this size, so a changed note stops the test here
    // instead of failing case after case.
    ASSERT_EQ(note, 62);
    // A text within the limit stays whole: 30 + 1 + 39 = 70. Otherwise the walk starts at the
    // newest line with what the note leaves. At 70 that is 8 bytes: the 5-byte line fits, but a
    // newline and 20 more do not. An older short line behind a long one is not reached, so "old"
    // is dropped. Sizes are in UTF-8: "éé\nü" needs 4 + 1 + 2 = 7 bytes, fitting at 69 but not at
    // 68. A limit of 62 or less gives no result when the text is too long.
    const struct {
        const char* name;
        QStringList lines;
        qint64 limit;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"the newest that fits, the next one stops",
         {bytes(50), bytes(20), bytes(5)},
         70,
         FeedbackLogFitting::truncationNote + bytes(5).toUtf8()},
        {"exactly the limit with the note",
         {bytes(70), bytes(1)},
         63,
         FeedbackLogFitting::truncationNote + "x"},
        {"the note does not fit", {bytes(70)}, 62, std::nullopt},
        {"a smaller limit", {bytes(70)}, 10, std::nullopt},
        {"no limit", {"a"}, 0, std::nullopt},
        {"a text of exactly the limit is whole",
         {bytes(30), bytes(39)},
         70,
         (bytes(30) + "\n" + bytes(39)).toUtf8()},
        {"an older long line ends the walk",
         {"old", bytes(100), "ab", "cd"},
         80,
         FeedbackLogFitting::truncationNote + "ab\ncd"},
        {"the newest line alone is too long", {bytes(60), bytes(20)}, 70, FeedbackLogFitting::truncationNote},
        {"bytes, not characters", {bytes(80), "éé", "ü"}, 69, FeedbackLogFitting::truncationNote + "éé\nü"},
        {"one byte short of a multi-byte line",
         {bytes(80), "éé", "ü"},
         68,
         FeedbackLogFitting::truncationNote + "ü"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::optional<QByteArray> fitted = FeedbackLogFitting::fit(testCase.lines, testCase.limit);
        EXPECT_EQ(fitted, testCase.expected);
        if (fitted) {
            EXPECT_LE(fitted->size(), testCase.limit);
        }
    }
}

class FeedbackAttachmentTests : public TemporaryFolderTest {
protected:
    // The home folder is recorded both as given and with links resolved, because either spelling
    // can turn up in a log or a file. The log sink captures this object, which is why the
    // destructor has to remove it.
    FeedbackAttachmentTests()
    {
        identity_ = {path("home"), QFileInfo(path("home")).canonicalFilePath(), "vistreltester",
                     "buildhost-7"};
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_.append(entry.line); });
        manager_.setScrubber(FeedbackScrubber(identity_));
    }
    // The sink outlives the fixture unless it is cleared; a later log entry would then append to a
    // destroyed list.
    ~FeedbackAttachmentTests() override { AppLogger::setSink({}); }

    void configure(const QList<FeedbackManagerConfig::AttachmentProvider>& providers = {},
                   qint64 limit = 2000000)
    {
        manager_.configure(
            {Api::local, "vistrel", "", "subsystem == \"com.norvane.Vistrel\"", 2, 800, limit, providers});
        // Clearing after configure leaves only lines logged by the steps that follow, so tests can
        // compare exact counts.
        lines_.clear();
    }

    // The export with its tools replaced by `runner`.
    void exportThrough(LogExport::Runner runner)
    {
        // The real export still builds the pipeline and splits its output; only running the
        // commands is replaced. The coroutine does not suspend before using the captured runner.
        // Adding an await ahead of that would make it depend on the closure staying alive.
        manager_.setLogExporter([runner](const QString& predicate, int hours, int maxLines,
                                         bool unlimited) -> QCoro::Task<QStringList> {
            co_return LogExport::exportLogs(predicate, hours, maxLines, unlimited, runner);
        });
    }

    // A zip of the files, made by the system's zip tool; links are stored as links.
    QByteArray zipOf(const QString& folder) const
    {
        QProcess zip;
        // Running inside the folder and packing "." gives member paths relative to it. The zip
        // tool adds to an archive that already exists, so a second call within one test would keep
        // the members of the first.
        zip.setWorkingDirectory(folder);
        zip.start(FeedbackScrubber::zipPath, {"-q", "-r", "-y", path("fixture.zip"), "."});
        EXPECT_TRUE(zip.waitForFinished());
        QFile file(path("fixture.zip"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Every member of an archive, by its path.
    QMap<QString, QByteArray> unzip(const QByteArray& archive) const
    {
        const QString folder = makeFolder("unpacked");
        writeFile("result.zip", archive);
        QProcess unzip;
        unzip.start(FeedbackScrubber::unzipPath, {"-qq", path("result.zip"), "-d", folder});
        EXPECT_TRUE(unzip.waitForFinished());
        QMap<QString, QByteArray> members;
        // Hidden files are listed too, so an unexpected dotfile in the archive would show up in
        // the result.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            members.insert(QDir(folder).relativeFilePath(file.fileName()), file.readAll());
        }
        return members;
    }

    // The raw bytes are searched for all four identity strings, which works for text and for ASCII
    // strings inside a binary property list alike.
    void expectNothingOfTheUser(const QByteArray& data) const
    {
        for (const QString& secret :
             {identity_.home, identity_.canonicalHome, identity_.login, identity_.host}) {
            EXPECT_FALSE(data.contains(secret.toUtf8()))
                << secret.toStdString() << " in " << data.toStdString();
        }
    }

    FeedbackScrubber::Identity identity_;
    Preferences preferences_{QStringLiteral("com.norvane.Vistrel")};
    ManualClock clock_;
    // The manager is built from the preferences and the clock, so it must be declared after both:
    // members are constructed in declaration order and destroyed in reverse.
    FeedbackManager manager_{preferences_, clock_};
    QStringList lines_;
};

TEST_F(FeedbackAttachmentTests, TheLogAttachmentIsTheScrubbedRecentLog)
{
    QList<LogExport::Command> ran;
    const QString home = identity_.home;
    exportThrough([&ran, home](const QList<LogExport::Command>& pipeline) {
        ran = pipeline;
        return QStringLiteral(
                   "09:00 buildhost-7 com.norvane.Vistrel[1]: opened %1/Movies/a.mov\n"
                   "09:01 buildhost-7 com.norvane.Vistrel[1]: vistreltester signed in, malice ignored\n")
            .arg(home)
            .toUtf8();
    });
    // An exporter alone is not enough; until configure has run, the result is nullopt.
    EXPECT_EQ(awaitTask(manager_.collectLogAttachment()), std::nullopt) << "not configured";
    configure();
    const std::optional<FeedbackUploadAttachment> attachment = awaitTask(manager_.collectLogAttachment());
    ASSERT_TRUE(attachment);
    EXPECT_TRUE(QRegularExpression("^logs-\\d{8}-\\d{6}\\.log$").match(attachment->filename).hasMatch())
        << attachment->filename.toStdString();
    EXPECT_EQ(attachment->contentType, "text/plain");
    // Both the home path and the host are replaced, and the final newline is gone because the
    // output is handled as lines and joined again.
    EXPECT_EQ(attachment->data, "09:00 <host> com.norvane.Vistrel[1]: opened ~/Movies/a.mov\n"
                                "09:01 <host> com.norvane.Vistrel[1]: <user> signed in, malice ignored");
    // The export is a two-stage pipeline, journalctl into tail. The subsystem from the configured
    // predicate becomes a journal field match, and the configured 800 becomes tail's line count.
    ASSERT_EQ(ran.size(), 2);
    EXPECT_EQ(ran[0].program, LogExport::journalctlPath);
    EXPECT_TRUE(ran[0].arguments.contains("VISTREL_SUBSYSTEM=com.norvane.Vistrel"));
    EXPECT_EQ(ran[1], (LogExport::Command{LogExport::tailPath, {"-n", "800"}}));
    EXPECT_TRUE(lines_.isEmpty());

    // A limit of 70 leaves 8 bytes behind the note, fewer than the newest log line needs, so the
    // attachment is the note by itself.
    configure({}, 70);
    EXPECT_EQ(awaitTask(manager_.collectLogAttachment())->data.size(), 62) << "only the note fits";
}

TEST_F(FeedbackAttachmentTests, TheLogAttachmentReadsTheJournal)
{
    // The random UUID ties a match to this run, since a journal can hold entries from earlier
    // ones.
    const QString message = "feedback probe " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<FeedbackUploadAttachment> attachment;
    const QString skipReason = PrivateJournal::runWithJournal([&] {
        QProcess probe;
        probe.start(QStringLiteral(LOG_PROBE_PATH), {message});
        probe.waitForFinished(-1);
        // The journal is written by another process, so it is synced before reading; otherwise the
        // probe's line might not be there yet.
        PrivateJournal::sync();
        // Made here, where the journal is: the export then runs in its namespace.
        ManualClock clock;
        // This manager gets no invented identity, which is why the checks below look for the
        // machine's real host name.
        FeedbackManager manager(preferences_, clock);
        manager.setLogExporter([](const QString& predicate, int hours, int maxLines,
                                  bool unlimited) -> QCoro::Task<QStringList> {
            co_return LogExport::exportLogs(predicate, hours, maxLines, unlimited);
        });
        manager.configure(
            {Api::local, "vistrel", "", "subsystem BEGINSWITH \"com.norvane.LogPro\"", 1, 800, 2000000, {}});
        attachment = TaskWaiter::wait(manager.collectLogAttachment());
    });
    if (!skipReason.isEmpty()) {
        GTEST_SKIP() << "no journal socket and no private journal: " << skipReason.toStdString();
    }
    ASSERT_TRUE(attachment);
    EXPECT_TRUE(attachment->data.contains(message.toUtf8())) << attachment->data.toStdString();
    EXPECT_FALSE(attachment->data.contains(QSysInfo::machineHostName().toUtf8())) << "the host is scrubbed";
    // The absence of the host name alone would also hold for a line that never had one; the
    // placeholder proves a replacement took place.
    EXPECT_TRUE(attachment->data.contains(" <host> ")) << attachment->data.toStdString();
}

TEST_F(FeedbackAttachmentTests, AFailedOrEmptyExportGivesNoAttachment)
{
    configure();
    // The return type is spelled out because a lambda that only throws would otherwise deduce void
    // and not match the runner.
    exportThrough([](const QList<LogExport::Command>&) -> QByteArray {
        throw LogExportError::launchFailed(LogExport::journalctlPath, "not installed");
    });
    EXPECT_EQ(awaitTask(manager_.collectLogAttachment()), std::nullopt);
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_TRUE(lines_[0].contains("Unable to collect feedback logs: ")) << lines_[0].toStdString();
    exportThrough([](const QList<LogExport::Command>&) { return QByteArray(); });
    EXPECT_EQ(awaitTask(manager_.collectLogAttachment()), std::nullopt);
    // The count stays at one: a failed export is logged, but an empty one is simply a missing
    // attachment.
    EXPECT_EQ(lines_.size(), 1);
}

TEST_F(FeedbackAttachmentTests, ProvidersRunInOrderAndAFailureIsSkipped)
{
    int calls = 0;
    const QString home = identity_.home;
    configure({
        [&calls]() -> QCoro::Task<std::optional<FeedbackUploadAttachment>> {
            ++calls;
            // The co_return after the throw is never reached, yet it makes this lambda a
            // coroutine, so the error arrives through the awaited task instead of escaping from
            // the call itself.
            throw ApiError("no store");
            co_return std::nullopt;
        },
        [&calls, home]() -> QCoro::Task<std::optional<FeedbackUploadAttachment>> {
            ++calls;
            co_return FeedbackUploadAttachment("notes.txt", "text/plain", (home + "/notes").toUtf8());
        },
        [&calls]() -> QCoro::Task<std::optional<FeedbackUploadAttachment>> {
            ++calls;
            co_return std::nullopt;
        },
        []() -> QCoro::Task<std::optional<FeedbackUploadAttachment>> {
            // The length is explicit because the data starts with a NUL byte, where a plain
            // literal would end.
            co_return FeedbackUploadAttachment("raw.bin", std::nullopt, QByteArray("\x00\x01", 2));
        },
    });
    const QList<FeedbackUploadAttachment> attachments = awaitTask(manager_.collectAutomaticAttachments());
    // The fourth provider does not count its calls; the second log line shows that it ran. The
    // list keeps one of four results: the throwing one and the binary one are each logged, and the
    // one returning nullopt leaves no line.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(attachments, (QList<FeedbackUploadAttachment>{{"notes.txt", "text/plain", "~/notes"}}));
    ASSERT_EQ(lines_.size(), 2) << lines_.join('\n').toStdString();
    EXPECT_TRUE(lines_[0].endsWith("Unable to collect automatic feedback attachment: no store"));
    EXPECT_TRUE(lines_[1].endsWith("Unable to collect automatic feedback attachment: raw.bin is not text and "
                                   "cannot be checked"));
}

TEST_F(FeedbackAttachmentTests, AnArchiveComesBackWithItsTextScrubbedAndTheRestNamed)
{
    const QString home = identity_.home;
    const QString fixture = makeFolder("fixture");
    const QJsonObject diagnostics{{"home", home + "/Library"},
                                  {"resolved", identity_.canonicalHome + "/x"},
                                  {"user", "vistreltester"},
                                  {"machine", "buildhost-7.local"}};
    writeFile("fixture/wallpaper-diagnostics.json", QJsonDocument(diagnostics).toJson());
    // A binary property list stores string lengths and offsets, so replacing bytes in place would
    // corrupt it. The test therefore parses the result again further down.
    writeFile("fixture/Store/Index.plist",
              PropertyList::toData(QVariantMap{{"owner", "vistreltester"}, {"path", home + "/Pictures"}},
                                   PropertyList::Format::binary));
    // The login stands in the file's name, so the list of left-out files has to be scrubbed as
    // well.
    writeFile("fixture/vistreltester-thumb.png", QByteArray("\x89PNG\r\n\x1a\n\x00\x00", 10));
    // The link is stored as a link, and its target path lies in the home folder. It must be left
    // out and named, not passed on or followed.
    QFile::link(home + "/.ssh/id", fixture + "/link");

    const FeedbackUploadAttachment scrubbed =
        FeedbackScrubber(identity_).scrub({"wallpaper-diagnostics.zip", "application/zip", zipOf(fixture)});
    EXPECT_EQ(scrubbed.filename, "wallpaper-diagnostics.zip");
    const QMap<QString, QByteArray> members = unzip(scrubbed.data);
    // The map sorts by code unit, so the capital S comes first. The image and the link are gone
    // and scrubbed.txt has been added.
    EXPECT_EQ(members.keys(),
              (QStringList{"Store/Index.plist", "scrubbed.txt", "wallpaper-diagnostics.json"}));
    for (const QByteArray& member : members) {
        expectNothingOfTheUser(member);
    }
    const QJsonDocument json = QJsonDocument::fromJson(members.value("wallpaper-diagnostics.json"));
    ASSERT_TRUE(json.isObject());
    // The host is replaced inside a longer name too: "buildhost-7.local" becomes "<host>.local".
    EXPECT_EQ(
        json.object(),
        (QJsonObject{
            {"home", "~/Library"}, {"resolved", "~/x"}, {"user", "<user>"}, {"machine", "<host>.local"}}));
    const QVariantMap plist = PropertyList::fromData(members.value("Store/Index.plist")).toMap();
    EXPECT_EQ(plist.value("owner"), "<user>");
    EXPECT_EQ(plist.value("path"), "~/Pictures");
    EXPECT_EQ(members.value("scrubbed.txt"), "Left out because they are not text:\n<user>-thumb.png\nlink\n");
}

TEST_F(FeedbackAttachmentTests, ABrokenArchiveIsLeftOut)
{
    // An archive that cannot be opened cannot be checked, so scrub throws instead of returning the
    // bytes as they came.
    EXPECT_THROW(FeedbackScrubber(identity_).scrub({"d.zip", "application/zip", "not a zip"}), Error);
}

} // namespace
