#include "AppLogger.h"
#include "LogExport.h"
#include "LogExportError.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using Source = AppLogger::LogSource;
using Command = LogExport::Command;

const std::optional<QString> none;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Records every pipeline and answers with canned output: `fields` for field-value queries, `output` else.
struct RecordingRunner {
    QList<QList<Command>> pipelines;
    QByteArray output;
    QByteArray fields;

    LogExport::Runner runner()
    {
        return [this](const QList<Command>& pipeline) {
            pipelines.push_back(pipeline);
            const bool fieldQuery = pipeline.size() == 1 && !pipeline[0].arguments.isEmpty() &&
                                    pipeline[0].arguments.last().startsWith(QLatin1String("--field="));
            return fieldQuery ? fields : output;
        };
    }
};

QStringList journalctlArguments(const QStringList& matches)
{
    return QStringList{text("--since=-2h"), text("--output=short-iso"), text("--no-pager"),
                       text("--priority=0..7"), text("--")} +
           matches;
}

} // namespace

TEST(LogPredicate, IsBuiltFromTheSourcesClauses)
{
    const struct {
        const char* name;
        QList<Source> sources;
        const char* predicate;
    } cases[] = {
        {"no sources", {}, "eventType == logEvent"},
        {"only empty sources", {{text(""), text("")}, {none, none}}, "eventType == logEvent"},
        {"a subsystem", {{text("com.norvane.Vistrel"), none}}, "(subsystem == \"com.norvane.Vistrel\")"},
        {"a process", {{none, text("VistrelDaemon")}}, "(process == \"VistrelDaemon\")"},
        {"both in one source", {{text("a"), text("b")}}, "(subsystem == \"a\") OR (process == \"b\")"},
        {"two sources",
         {{text("a"), none}, {text(""), text("c")}, {text("d"), text("e")}},
         "(subsystem == \"a\") OR (process == \"c\") OR (subsystem == \"d\") OR (process == \"e\")"},
        // Backslashes are doubled before quotes get theirs: a\"b becomes a\\\"b, not a\\\\\"b.
        {"a backslash and a quote", {{text("a\\\"b"), none}}, "(subsystem == \"a\\\\\\\"b\")"},
        {"a process with a quote", {{none, text("say \"hi\"")}}, "(process == \"say \\\"hi\\\"\")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppLogger::predicate(c.sources), text(c.predicate)) << c.name;
    }
    EXPECT_EQ((Source{text("s"), text("p")}.predicateClauses()),
              (QStringList{text("subsystem == \"s\""), text("process == \"p\"")}));
}

TEST(LogPredicate, TranslatesIntoJournalClauses)
{
    using Clause = LogExport::Clause;
    const auto subsystem = Clause::Field::subsystem;
    const auto process = Clause::Field::process;
    const struct {
        const char* predicate;
        bool everything;
        QList<Clause> clauses;
    } cases[] = {
        {"eventType == logEvent", true, {}},
        {"(subsystem == \"com.norvane.Vistrel\")", false, {{subsystem, text("com.norvane.Vistrel")}}},
        {"(subsystem == \"a\") OR (process == \"b\")", false, {{subsystem, text("a")}, {process, text("b")}}},
        {"subsystem == 'single' || process = \"b\"",
         false,
         {{subsystem, text("single")}, {process, text("b")}}},
        {"(subsystem BEGINSWITH \"com.norvane.Vistrel\" OR subsystem BEGINSWITH "
         "\"com.norvane.Vistrel.Wallpaper\" "
         "OR process BEGINSWITH \"VistrelDaemon\")",
         false,
         {{subsystem, text("com.norvane.Vistrel"), true},
          {subsystem, text("com.norvane.Vistrel.Wallpaper"), true},
          {process, text("VistrelDaemon"), true}}},
        {"(subsystem == \"a\") or eventType == logEvent", true, {}},
        {"((subsystem == \"a\"))", false, {{subsystem, text("a")}}},
    };
    for (const auto& c : cases) {
        const LogExport::Selection selection = LogExport::translate(text(c.predicate));
        EXPECT_EQ(selection.everything, c.everything) << c.predicate;
        EXPECT_EQ(selection.clauses, c.clauses) << c.predicate;
    }
}

TEST(LogPredicate, BuiltPredicatesTranslateBackToTheirValues)
{
    const QString awkward = text("we\\ird \"name\" 'quoted' OR (x)");
    const LogExport::Selection selection =
        LogExport::translate(AppLogger::predicate({{awkward, text("proc\\")}}));
    ASSERT_EQ(selection.clauses.size(), 2);
    EXPECT_EQ(selection.clauses[0].value, awkward);
    EXPECT_EQ(selection.clauses[1].value, text("proc\\"));
}

TEST(LogPredicate, AnythingElseIsAnError)
{
    const char* untranslatable[] = {
        "",
        "subsystem == 'x' AND NOT category CONTAINS 'com.apple'",
        "category == \"main\"",
        "subsystem CONTAINS \"x\"",
        "subsystem == x",
        "(subsystem == \"x\"",
        "subsystem == \"x\")",
        "subsystem == \"unterminated",
        "subsystem == \"bad \\n escape\"",
        "subsystem == \"line\nbreak\"",
        "eventType == other",
        "subsystem == \"a\" OR",
        "TRUEPREDICATE",
    };
    RecordingRunner recording;
    for (const char* predicate : untranslatable) {
        try {
            LogExport::exportLogs(text(predicate), 2, 10, false, recording.runner());
            ADD_FAILURE() << "accepted: " << predicate;
        } catch (const LogExportError& error) {
            EXPECT_EQ(error.kind(), LogExportError::Kind::unsupportedPredicate) << predicate;
            EXPECT_TRUE(error.localizedDescription().contains(text(predicate)))
                << error.localizedDescription().toStdString();
        }
    }
    EXPECT_TRUE(recording.pipelines.isEmpty()) << "no tool runs for a predicate that does not translate";
}

TEST(LogExport, RunsJournalctlWithSeparateMatchArguments)
{
    const struct {
        const char* name;
        QString predicate;
        bool unlimited;
        QStringList arguments;
    } cases[] = {
        {"every entry", text("eventType == logEvent"), false, journalctlArguments({})},
        {"a source with both", AppLogger::predicate({{text("com.norvane.Vistrel"), text("VistrelDaemon")}}),
         true,
         journalctlArguments({text("VISTREL_SUBSYSTEM=com.norvane.Vistrel"), text("+"),
                              text("VISTREL_PROCESS=VistrelDaemon"), text("+"),
                              text("_COMM=VistrelDaemon")})},
        {"a value that looks like an option", AppLogger::predicate({{text("--output=json"), none}}), true,
         journalctlArguments({text("VISTREL_SUBSYSTEM=--output=json")})},
        {"a value with blanks and a semicolon", AppLogger::predicate({{text("a b; rm -rf ~"), none}}), true,
         journalctlArguments({text("VISTREL_SUBSYSTEM=a b; rm -rf ~")})},
        // journald keeps only the first 15 bytes of a process name; the logger sends it whole.
        {"a long process name", AppLogger::predicate({{none, text("VistrelWallpaper")}}), true,
         journalctlArguments(
             {text("VISTREL_PROCESS=VistrelWallpaper"), text("+"), text("_COMM=VistrelWallpape")})},
        {"a long name cut at a character boundary", AppLogger::predicate({{none, text("VistrelWallpap€r")}}),
         true,
         journalctlArguments(
             {text("VISTREL_PROCESS=VistrelWallpap€r"), text("+"), text("_COMM=VistrelWallpap")})},
        {"the same match twice", AppLogger::predicate({{text("a"), none}, {text("a"), none}}), true,
         journalctlArguments({text("VISTREL_SUBSYSTEM=a")})},
    };
    for (const auto& c : cases) {
        RecordingRunner recording;
        LogExport::exportLogs(c.predicate, 2, 25, c.unlimited, recording.runner());
        ASSERT_EQ(recording.pipelines.size(), 1) << c.name;
        const QList<Command>& pipeline = recording.pipelines[0];
        ASSERT_EQ(pipeline.size(), c.unlimited ? 1 : 2) << c.name;
        EXPECT_EQ(pipeline[0], (Command{text("/usr/bin/journalctl"), c.arguments})) << c.name;
        if (!c.unlimited) {
            EXPECT_EQ(pipeline[1], (Command{text("/usr/bin/tail"), {text("-n"), text("25")}})) << c.name;
        }
    }
}

TEST(LogExport, PrefixesBecomeTheMatchingValuesOfTheJournal)
{
    RecordingRunner recording;
    recording.fields = "com.norvane.Vistrel\norg.other.App\ncom.norvane.VistrelWallpaper\n";
    recording.output = "line\n";
    const QStringList lines = LogExport::exportLogs(
        text("subsystem BEGINSWITH \"com.norvane.Vistrel\" OR subsystem == \"org.exact\""), 3, 10, true,
        recording.runner());
    EXPECT_EQ(lines, QStringList{text("line")});
    ASSERT_EQ(recording.pipelines.size(), 2);
    EXPECT_EQ(recording.pipelines[0],
              (QList<Command>{
                  {text("/usr/bin/journalctl"), {text("--no-pager"), text("--field=VISTREL_SUBSYSTEM")}}}));
    EXPECT_EQ(recording.pipelines[1][0].arguments,
              (QStringList{text("--since=-3h"), text("--output=short-iso"), text("--no-pager"),
                           text("--priority=0..7"), text("--"), text("VISTREL_SUBSYSTEM=com.norvane.Vistrel"),
                           text("+"), text("VISTREL_SUBSYSTEM=com.norvane.VistrelWallpaper"), text("+"),
                           text("VISTREL_SUBSYSTEM=org.exact")}));
}

TEST(LogExport, APrefixNoEntryHasSelectsNothingRatherThanEverything)
{
    RecordingRunner recording;
    recording.fields = "org.other.App\n";
    recording.output = "an entry of some other program\n";
    EXPECT_TRUE(
        LogExport::exportLogs(text("process BEGINSWITH \"Vistrel\""), 2, 10, false, recording.runner())
            .isEmpty());
    ASSERT_EQ(recording.pipelines.size(), 2) << "only the field queries run";
    EXPECT_EQ(recording.pipelines[0][0].arguments.last(), text("--field=VISTREL_PROCESS"));
    EXPECT_EQ(recording.pipelines[1][0].arguments.last(), text("--field=_COMM"));
}

TEST(LogExport, OutputBecomesLines)
{
    RecordingRunner recording;
    recording.output = "first\r\nsecond\n\n\nthird\r";
    EXPECT_EQ(LogExport::exportLogs(text("eventType == logEvent"), 1, 5, false, recording.runner()),
              (QStringList{text("first"), text("second"), text("third")}));
}

TEST(LogExport, SplitsAtEveryLineBreakAndDropsEmptyPieces)
{
    const struct {
        QByteArray output;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"\n\r\n\n", {}},
        {"one", {text("one")}},
        {"a\nb", {text("a"), text("b")}},
        {"a\r\nb\r\n", {text("a"), text("b")}},
        {"a\rb", {text("a"), text("b")}},
        {"a\vb\fc", {text("a"), text("b"), text("c")}},
        {"a\u0085b\u2028c\u2029d", {text("a"), text("b"), text("c"), text("d")}},
        {"  spaced  \n\tx", {text("  spaced  "), text("\tx")}},
        {"caf\xc3\xa9\n", {text("café")}},
        {"not \xff utf-8\n", {}},
        {"cut short \xe2\x82", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogExport::lines(c.output), c.lines) << c.output.toStdString();
    }
}

TEST(LogExportPipeline, ErrorOutputSharesThePipeAndTailKeepsTheLastLines)
{
    const QString sh = text("/bin/sh");
    const QString script = text("printf 'one\\ntwo\\n\\nthree\\n'; echo complaint >&2");
    EXPECT_EQ(LogExport::runPipeline({{sh, {text("-c"), script}}}),
              QByteArray("one\ntwo\n\nthree\ncomplaint\n"));
    // The blank line counts toward the limit.
    EXPECT_EQ(LogExport::runPipeline(
                  {{sh, {text("-c"), script}}, {text("/usr/bin/tail"), {text("-n"), text("3")}}}),
              QByteArray("\nthree\ncomplaint\n"));
    // The tail tool's own complaints come back too.
    const QByteArray complaint = LogExport::runPipeline(
        {{sh, {text("-c"), text("echo x")}}, {text("/usr/bin/tail"), {text("-n"), text("x")}}});
    EXPECT_TRUE(complaint.contains("tail")) << complaint.toStdString();
}

TEST(LogExportPipeline, AToolThatCannotStartIsAnError)
{
    const QString missing = text("/nonexistent/journalctl");
    const QList<QList<Command>> pipelines{
        {{missing, {}}},
        {{missing, {}}, {text("/usr/bin/tail"), {text("-n"), text("1")}}},
        {{text("/bin/sh"), {text("-c"), text("yes | head -c 1000000")}}, {missing, {}}},
    };
    for (const auto& pipeline : pipelines) {
        try {
            LogExport::runPipeline(pipeline);
            ADD_FAILURE() << "no error";
        } catch (const LogExportError& error) {
            EXPECT_EQ(error.kind(), LogExportError::Kind::launchFailed);
            EXPECT_TRUE(error.localizedDescription().startsWith(text("Unable to start ") + missing))
                << error.localizedDescription().toStdString();
        }
    }
}

namespace {

QCoro::Task<void> exportOffTheMainThread(QString predicate, std::exception_ptr* failure, QThread** resumedOn)
{
    try {
        co_await AppLogger::exportLogs(std::move(predicate), 1, 10, false);
    } catch (...) {
        *failure = std::current_exception();
    }
    *resumedOn = QThread::currentThread();
}

} // namespace

TEST(LogExportAsync, ResumesOnTheCallingThreadAndKeepsTheErrorType)
{
    std::exception_ptr failure;
    QThread* resumedOn = nullptr;
    QCoro::waitFor(exportOffTheMainThread(text("category == \"main\""), &failure, &resumedOn));
    EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
    ASSERT_TRUE(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const LogExportError& error) {
        EXPECT_EQ(error.kind(), LogExportError::Kind::unsupportedPredicate);
    } catch (...) {
        ADD_FAILURE() << "the error lost its type";
    }
}

TEST(LogExportAsync, TheSourcesFormRunsTheRealTools)
{
    // Whatever the journal holds, the export of a window with tail finishes with lines, not an error.
    const QStringList lines = QCoro::waitFor(
        AppLogger::exportLogs(QList<Source>{{text("com.norvane.nothing-logs-here"), none}}, 1, 5, false));
    EXPECT_LE(lines.size(), 5);
}
