#include "BackendStandIn.h"
#include "EventWait.h"
#include "FeedbackBoardStandIn.h"
#include "FeedbackStateCache.h"
#include "TemporaryFolderTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class FeedbackToolTests : public TemporaryFolderTest {
protected:
    FeedbackToolTests()
    {
        EXPECT_TRUE(standIn_.listen());
        standIn_.feedback().seedDemo();
    }

    struct Run {
        int exitCode = -1;
        QJsonObject output;
        QString errors;
    };

    // The tool runs while this process serves it.
    Run run(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral(VISTREL_FEEDBACK_PATH),
                   QStringList{"--base", standIn_.baseURL()} + arguments);
        EXPECT_TRUE(processEventsUntil([&tool] { return tool.state() == QProcess::NotRunning; }, 60000));
        return {tool.exitCode(), QJsonDocument::fromJson(tool.readAllStandardOutput()).object(),
                QString::fromUtf8(tool.readAllStandardError())};
    }

    BackendStandIn standIn_;
};

TEST_F(FeedbackToolTests, DrivesTheManagerAndPrintsJson)
{
    const Run topics = run({"topics"});
    EXPECT_EQ(topics.exitCode, 0) << topics.errors.toStdString();
    QStringList ids;
    for (const QJsonValue& topic : topics.output.value("topics").toArray()) {
        ids.append(topic.toObject().value("id").toString());
    }
    EXPECT_EQ(ids, (QStringList{"topic-hdr", "topic-dark", "topic-sleep", "pending-item-orphan"}));

    const Run vote = run({"--user", "cloud-user", "vote-topic", "topic-dark"});
    EXPECT_EQ(vote.output, (QJsonObject{{"voted", true}, {"voteCount", 13}}));
    EXPECT_FALSE(standIn_.requests().last().body.contains("cloud-user"));

    const Run created = run({"create", "--title", "Crash", "--category", "bug"});
    EXPECT_EQ(created.output.value("item").toObject().value("status"), "pending");
    const Run state = run({"state"});
    EXPECT_EQ(state.output.value("topics").toArray().first().toObject().value("title"), "Crash")
        << "the placeholder of the new report, from the tool's cache";
    EXPECT_TRUE(QFile::exists(FeedbackStateCache::defaultPath("com.norvane.Vistrel.FeedbackTool")));
    EXPECT_FALSE(QFile::exists(FeedbackStateCache::defaultPath())) << "apart from the application's";
}

TEST_F(FeedbackToolTests, AFailureExitsWithItsText)
{
    const Run vote = run({"vote-topic", "no-such-topic"});
    EXPECT_EQ(vote.exitCode, 1);
    EXPECT_TRUE(vote.errors.endsWith("Server error: 404 - {\"error\":\"Topic not found\"}\n"))
        << vote.errors.toStdString();
    const Run category = run({"create", "--title", "x", "--category", "idea"});
    EXPECT_EQ(category.exitCode, 1);
    EXPECT_TRUE(category.errors.endsWith("Unknown category: idea\n"));
}

TEST_F(FeedbackToolTests, OnlyRegularFilesOfTheAllowedSizeAreAttached)
{
    const QString plain = writeFile("notes.txt", "some notes");
    const QString fifo = path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = path("zero");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString large = writeFile("large.bin", QByteArray(10'000'001, 'x'));

    const Run attached = run({"create", "--title", "Crash", "--attach", plain});
    ASSERT_EQ(attached.exitCode, 0) << attached.errors.toStdString();
    const QList<FeedbackUploadAttachment> sent =
        standIn_.feedback().attachments(attached.output["item"]["id"].toString());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().filename, "notes.txt");
    EXPECT_EQ(sent.first().contentType, "text/plain");
    EXPECT_EQ(sent.first().data, "some notes");

    const struct {
        QString file;
        QString reason;
    } refused[] = {
        {fifo, "it is not a regular file"},          {"/dev/zero", "it is not a regular file"},
        {zero, "it is not a regular file"},          {path(), "it is not a regular file"},
        {large, "it is larger than 10000000 bytes"}, {path("missing.txt"), "No such file or directory"},
    };
    for (const auto& one : refused) {
        const qsizetype created = standIn_.feedback().items().size();
        const Run outcome = run({"create", "--title", "Crash", "--attach", plain, "--attach", one.file});
        EXPECT_EQ(outcome.exitCode, 1) << one.file.toStdString();
        EXPECT_TRUE(outcome.errors.endsWith("Could not read " + one.file + ": " + one.reason + "\n"))
            << outcome.errors.toStdString();
        EXPECT_EQ(standIn_.feedback().items().size(), created) << "nothing is sent";
    }
}

} // namespace
