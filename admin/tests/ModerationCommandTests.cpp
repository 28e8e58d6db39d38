#include "AIReviewService.h"
#include "AIReviewSettings.h"
#include "CloudFixtureBuilder.h"
#include "Fixtures.h"
#include "LocalHttpServer.h"
#include "Preferences.h"
#include "RecordBatch.h"
#include "TemporaryFolderTest.h"
#include "ThumbnailRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status = -1;
    QJsonObject result; // the last line of standard output
    QString errors;
};

class ModerationCommandTest : public TemporaryFolderTest {
protected:
    ModerationCommandTest()
    {
        SqliteCloudDatabase database(path("db"));
        administrator_ = database.localUserRecordID().recordName;
        CloudFixtureBuilder builder(database);
        builder.seedDemo({CloudFixtureBuilder::generateMedia(path("media"), Fixtures::path("h264.mp4"))});
    }

    QProcessEnvironment environment(bool asAdministrator) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VISTREL_CLOUD_ADMIN_IDS", asAdministrator ? administrator_ : QString("_nobody"));
        return environment;
    }
    Outcome run(const QStringList& arguments, bool asAdministrator = true)
    {
        QProcess process;
        process.setProcessEnvironment(environment(asAdministrator));
        process.start(QStringLiteral(VISTREL_ADMIN_PATH), QStringList{"--db", path("db")} + arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        Outcome outcome;
        outcome.status = process.exitCode();
        const QStringList lines =
            QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        outcome.errors = QString::fromUtf8(process.readAllStandardError());
        if (!lines.isEmpty()) {
            outcome.result = QJsonDocument::fromJson(lines.last().toUtf8()).object();
        }
        return outcome;
    }
    CloudRecord stored(const QString& name)
    {
        SqliteCloudDatabase database(path("db"));
        return database.fetch(CloudRecordID{name});
    }
    static QStringList recordNames(const QJsonArray& list, const QString& key)
    {
        QStringList names;
        for (const QJsonValue& one : list) {
            names << one.toObject()[key].toString();
        }
        return names;
    }

    QString administrator_;
};

TEST_F(ModerationCommandTest, ListsApprovesAndTakesBack)
{
    const Outcome pending = run({"submissions", "list"});
    ASSERT_EQ(pending.status, 0) << pending.errors.toStdString();
    const QJsonArray listed = pending.result["submissions"].toArray();
    ASSERT_EQ(recordNames(listed, "recordName"), QStringList({"demo-submission-pending"}));
    EXPECT_EQ(listed[0].toObject()["appVersion"], "3");
    EXPECT_EQ(listed[0].toObject()["width"], 1920);
    EXPECT_EQ(listed[0].toObject()["height"], 1080);

    EXPECT_EQ(run({"submissions", "list", "--all"}).result["submissions"].toArray().size(), 4);
    EXPECT_EQ(
        recordNames(run({"submissions", "list", "--status", "cancelled"}).result["submissions"].toArray(),
                    "recordName"),
        QStringList({"demo-submission-cancelled"}));
    EXPECT_TRUE(run({"submissions", "list", "--modified-after", "2999-01-01T00:00:00Z"})
                    .result["submissions"]
                    .toArray()
                    .isEmpty());

    const Outcome approved = run({"submissions", "approve", "demo-submission-pending", "--motion-level",
                                  "slow", "--quality-score", "80"});
    ASSERT_EQ(approved.status, 0) << approved.errors.toStdString();
    const QJsonArray published = approved.result["approved"].toArray();
    ASSERT_EQ(published.size(), 1);
    const QString vistrel = published[0].toObject()["vistrel"].toString();
    // The queues were drained before the program ended: the count and the colours are stored.
    EXPECT_EQ(approved.result["submissionCounts"].toArray(),
              QJsonArray({QJsonObject{{"author", "_demo-public"}, {"submissionCount", 1}}}));
    const QJsonArray colors = approved.result["colorUpdates"].toArray();
    ASSERT_EQ(colors.size(), 1);
    EXPECT_FALSE(colors[0].toObject()["colors"].toArray().isEmpty());
    EXPECT_EQ(stored("profile-_demo-public").get<qint64>("submissionCount"), 1);
    const CloudRecord shown = stored(vistrel);
    EXPECT_EQ(shown.get<QString>("motionLevel"), "slow");
    EXPECT_EQ(shown.get<qint64>("qualityScore"), 80);
    EXPECT_EQ(shown.get<QList<QString>>("colors"),
              std::optional(QList<QString>(colors[0].toObject()["colors"].toVariant().toStringList())));

    const Outcome back = run({"submissions", "unapprove", "demo-submission-pending"});
    ASSERT_EQ(back.status, 0) << back.errors.toStdString();
    EXPECT_EQ(stored("demo-submission-pending").get<QString>("status"), "pending");
    EXPECT_EQ(back.result["submissionCounts"].toArray(),
              QJsonArray({QJsonObject{{"author", "_demo-public"}, {"submissionCount", 0}}}));
}

TEST_F(ModerationCommandTest, RejectsReportingUnknownIDsAndDeletes)
{
    const Outcome rejected = run(
        {"submissions", "reject", "--reason", "copyright", "demo-submission-pending", "no-such-submission"});
    EXPECT_EQ(rejected.status, 1);
    EXPECT_EQ(rejected.result["rejected"].toArray(), QJsonArray({"demo-submission-pending"}));
    EXPECT_EQ(rejected.result["failed"].toArray(),
              QJsonArray({QJsonObject{{"id", "no-such-submission"}, {"error", "Record not found"}}}));
    EXPECT_EQ(stored("demo-submission-pending").get<QString>("rejectionReason"), "copyright");

    const Outcome deleted = run({"submissions", "delete", "demo-submission-pending"});
    ASSERT_EQ(deleted.status, 0) << deleted.errors.toStdString();
    EXPECT_EQ(run({"submissions", "list", "--all"}).result["submissions"].toArray().size(), 3);
    EXPECT_EQ(run({"submissions", "delete", "demo-submission-pending"}).status, 1);
}

TEST_F(ModerationCommandTest, RefusesBadArgumentsAndAPlainIdentity)
{
    for (const QStringList& refused :
         QList<QStringList>{{"submissions"},
                            {"submissions", "list", "--status", "waiting"},
                            {"submissions", "list", "--all", "--status", "pending"},
                            {"submissions", "approve"},
                            {"submissions", "approve", "x", "--motion-level", "fast"},
                            {"submissions", "approve", "x", "--quality-score", "-3"},
                            {"submissions", "reject", "x"},
                            {"submissions", "reject", "--reason", "ugly", "x"},
                            {"submissions", "unapprove"},
                            {"colors", "compute"},
                            {"colors", "paint", "x"}}) {
        const Outcome outcome = run(refused);
        EXPECT_EQ(outcome.status, 2) << refused.join(' ').toStdString();
        EXPECT_TRUE(outcome.result.contains("error")) << refused.join(' ').toStdString();
    }

    const Outcome plain = run({"submissions", "approve", "demo-submission-pending"}, false);
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.result["failed"].toArray(),
              QJsonArray({QJsonObject{{"id", "demo-submission-pending"}, {"error", "Permission denied"}}}));
    EXPECT_EQ(stored("demo-submission-pending").get<QString>("status"), "pending");
    SqliteCloudDatabase database(path("db"));
    for (const CloudRecord& vistrel :
         RecordBatch::fetchAllRecords(database, CloudQuery{"Vistrel", CloudPredicate::alwaysTrue(), {}})) {
        EXPECT_FALSE(vistrel.value("submission").has_value()) << vistrel.recordID().recordName.toStdString();
    }
}

TEST_F(ModerationCommandTest, HandsOutAndUploadsMedia)
{
    {
        SqliteCloudDatabase database(path("db"));
        database.setCurrentUserRecordName("_demo-public");
        CloudRecord asset("Asset", CloudRecordID{"demo-submission-pending-asset"});
        asset.setValue("resource", CloudAsset::fromLocalFile(Fixtures::path("h264.mp4")));
        database.save(asset);
        CloudRecord submission = database.fetch(CloudRecordID{"demo-submission-pending"});
        submission.setValue("asset", CloudReference{asset.recordID()});
        submission.setValue("appVersion", QStringLiteral("2"));
        database.save(submission);
    }
    QFile fixture(Fixtures::path("h264.mp4"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray movie = fixture.readAll();
    const auto contents = [](const QString& file) {
        QFile opened(file);
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    };

    const Outcome video = run({"media", "video", "demo-submission-pending"});
    ASSERT_EQ(video.status, 0) << video.errors.toStdString();
    EXPECT_EQ(contents(video.result["file"].toString()), movie);
    const Outcome exported = run({"media", "video", "demo-submission-pending", "--export"});
    ASSERT_EQ(exported.status, 0) << exported.errors.toStdString();
    EXPECT_EQ(QFileInfo(exported.result["file"].toString()).fileName(), "demo-submission-pending.mov");
    EXPECT_EQ(contents(exported.result["file"].toString()), movie);
    QDir(QFileInfo(exported.result["file"].toString()).path()).removeRecursively();

    const Outcome thumbnail = run({"media", "thumbnail", "demo-submission-pending", path("out/thumb.img")});
    EXPECT_EQ(thumbnail.status, 1); // no folder "out" to write into
    QDir().mkpath(path("out"));
    const Outcome written = run({"media", "thumbnail", "demo-submission-pending", path("out/thumb.img")});
    ASSERT_EQ(written.status, 0) << written.errors.toStdString();
    EXPECT_FALSE(QImage(path("out/thumb.img")).isNull());

    const Outcome preview = run({"media", "preview", "aurora-ridge"});
    ASSERT_EQ(preview.status, 0) << preview.errors.toStdString();
    EXPECT_GT(QFileInfo(preview.result["file"].toString()).size(), 0);
    EXPECT_EQ(run({"media", "preview", "demo-submission-pending"}).result["error"], "Invalid asset or file");

    const Outcome uploaded = run({"media", "upload-thumbnail", path("out/thumb.img")});
    ASSERT_EQ(uploaded.status, 0) << uploaded.errors.toStdString();
    EXPECT_EQ(stored(uploaded.result["recordName"].toString()).recordType(), "Thumbnail");
    const Outcome uploadedVideo = run({"media", "upload-video", Fixtures::path("h264.mp4")});
    ASSERT_EQ(uploadedVideo.status, 0) << uploadedVideo.errors.toStdString();
    EXPECT_EQ(stored(uploadedVideo.result["recordName"].toString()).recordType(), "Video");
    EXPECT_EQ(run({"media", "upload-video", path("missing.mov")}).status, 2);
}

TEST_F(ModerationCommandTest, AISettingsKeepKeysPrivate)
{
    const Outcome defaults = run({"ai", "settings"});
    ASSERT_EQ(defaults.status, 0) << defaults.errors.toStdString();
    EXPECT_EQ(defaults.result["ai.googleVisionKey"], "not set");
    EXPECT_TRUE(defaults.result["ai.visionEndpoint"].toString().startsWith("https://"));

    ASSERT_EQ(run({"ai", "set", "ai.visionEndpoint", "http://127.0.0.1:8123/v1/images:annotate"}).status, 0);
    ASSERT_EQ(run({"ai", "set", "ai.testAllowedEndpoints", "127.0.0.1:8123"}).status, 0);
    for (const QStringList& refused :
         QList<QStringList>{{"ai", "set", "ai.visionEndpoint", "file:///etc/passwd"},
                            {"ai", "set", "ai.somethingElse", "x"},
                            {"ai", "set", "ai.testAllowedEndpoints", "127.0.0.1"},
                            {"ai", "set-key", "maps"},
                            {"ai"}}) {
        EXPECT_EQ(run(refused).status, 2) << refused.join(' ').toStdString();
    }

    const QByteArray key = "AIzaTEST-secret-0123456789";
    QProcess process;
    process.setProcessEnvironment(environment(true));
    process.start(QStringLiteral(VISTREL_ADMIN_PATH), {"--db", path("db"), "ai", "set-key", "vision"});
    process.write(key + "\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray printed = process.readAllStandardOutput() + process.readAllStandardError();
    EXPECT_FALSE(printed.contains(key));

    const Outcome after = run({"ai", "settings"});
    EXPECT_EQ(after.result["ai.googleVisionKey"], "set");
    EXPECT_EQ(after.result["ai.geminiKey"], "not set");
    EXPECT_EQ(after.result["ai.visionEndpoint"], "http://127.0.0.1:8123/v1/images:annotate");
    EXPECT_EQ(after.result["ai.testAllowedEndpoints"], QJsonArray({"127.0.0.1:8123"}));
    EXPECT_FALSE(QJsonDocument(after.result).toJson().contains(key));
    const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + "/vistrel/com.norvane.vistrel-admin.plist";
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(QFile::permissions(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(ModerationCommandTest, ReviewsTheDemoSubmissionAgainstStandIns)
{
    LocalHttpServer services;
    ASSERT_TRUE(services.listen());
    {
        Preferences preferences(AIReviewSettings::domain);
        AIReviewSettings settings(preferences);
        settings.set(AIReviewSettings::visionEndpointKey, services.url("/vision"));
        settings.set(AIReviewSettings::geminiEndpointKey, services.url("/gemini"));
        settings.set(AIReviewSettings::testAllowedEndpointsKey,
                     QStringLiteral("127.0.0.1:%1").arg(services.port()));
        settings.setKey("vision", "AIzaVISION-cli-key");
        settings.setKey("gemini", "AIzaGEMINI-cli-key");
    }
    LocalHttpServer::Answer detection;
    detection.body = R"({"responses":[{"webDetection":{"bestGuessLabels":[{"label":"aurora"}]}}]})";
    services.answer("/vision", detection);
    LocalHttpServer::Answer model;
    model.body =
        R"({"candidates":[{"content":{"parts":[{"text":"{\"title\":\"Northern Lights\",\"tags\":[\"aurora\",\"calm\"],\"category\":\"landscape\"}"}]}}]})";
    services.answer("/gemini", model);

    // The stand-ins answer from this process, so its event loop runs while the program does.
    const auto serve = [this](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment(true));
        process.start(QStringLiteral(VISTREL_ADMIN_PATH), QStringList{"--db", path("db")} + arguments);
        EXPECT_TRUE(process.waitForStarted());
        for (int turns = 0; process.state() != QProcess::NotRunning && turns < 12000; ++turns) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            process.waitForFinished(10);
        }
        Outcome outcome;
        outcome.status = process.exitCode();
        outcome.errors = QString::fromUtf8(process.readAllStandardError());
        outcome.result =
            QJsonDocument::fromJson(process.readAllStandardOutput().trimmed().split('\n').last()).object();
        return outcome;
    };
    const Outcome reviewed = serve({"review", "demo-submission-pending"});
    ASSERT_EQ(reviewed.status, 0) << reviewed.errors.toStdString();
    EXPECT_EQ(reviewed.result["suggestedTitle"], "Northern Lights");
    EXPECT_EQ(reviewed.result["suggestedCategory"], "landscape");
    EXPECT_EQ(reviewed.result["recommendation"], "pendingApproval");
    EXPECT_EQ(reviewed.result["sourceConfidence"], "Inferred from thumbnail");
    EXPECT_GE(reviewed.result["qualityScore"].toInt(), 60);
    EXPECT_EQ(services.requests().size(), 2);
    EXPECT_FALSE(reviewed.errors.contains("cli-key"));

    QFile previous(path("previous.json"));
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    QJsonObject earlier = reviewed.result;
    earlier["qualityScore"] = 77;
    previous.write(QJsonDocument(earlier).toJson());
    previous.close();
    const Outcome refreshed =
        serve({"review", "demo-submission-pending", "--refresh", path("previous.json")});
    ASSERT_EQ(refreshed.status, 0) << refreshed.errors.toStdString();
    EXPECT_EQ(refreshed.result["qualityScore"], 77);
    EXPECT_EQ(services.requests().size(), 4);

    const Outcome gated = serve({"review", "demo-submission-approved"});
    ASSERT_EQ(gated.status, 0) << gated.errors.toStdString();
    EXPECT_EQ(gated.result["recommendation"], "pendingRejection");
    EXPECT_EQ(services.requests().size(), 4);
}

TEST_F(ModerationCommandTest, AnInterruptStopsTheColourJobAfterWholeBatches)
{
    QStringList ids;
    {
        SqliteCloudDatabase database(path("db"));
        database.setAdministratorRecordNames({administrator_});
        CloudRecord thumbnail(ThumbnailRecord::recordType(), CloudRecordID{"shared-thumbnail"});
        thumbnail.setValue("image", CloudAsset::fromLocalFile(Fixtures::path("solid-red.png")));
        QList<CloudRecord> records{thumbnail};
        for (int i = 0; i < 500; ++i) {
            CloudRecord vistrel("Vistrel",
                                CloudRecordID{QStringLiteral("c%1").arg(i, 3, 10, QLatin1Char('0'))});
            vistrel.setValue("thumbnail", CloudReference{thumbnail.recordID()});
            records << vistrel;
            ids << vistrel.recordID().recordName;
        }
        for (qsizetype start = 0; start < records.size(); start += 400) {
            database.modify(records.mid(start, 400), {});
        }
    }
    QProcess process;
    process.setProcessEnvironment(environment(true));
    process.start(QStringLiteral(VISTREL_ADMIN_PATH),
                  QStringList{"--db", path("db"), "colors", "compute"} + ids);
    ASSERT_TRUE(process.waitForStarted());
    QString errors;
    while (!errors.contains("Saved 50 vistrels in batch 1") && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        errors += QString::fromUtf8(process.readAllStandardError());
    }
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(QJsonDocument::fromJson(process.readAllStandardOutput().trimmed().split('\n').last())
                  .object()["cancelled"],
              true);
    int colored = 0;
    for (const QString& id : ids) {
        colored += stored(id).get<QList<QString>>("colors").has_value() ? 1 : 0;
    }
    EXPECT_EQ(colored % 50, 0);
    EXPECT_GE(colored, 50);
    EXPECT_LT(colored, 500);
}

TEST_F(ModerationCommandTest, AnInterruptStopsApprovalsAfterTheCurrentOneAndDrainsTheQueues)
{
    QStringList ids;
    {
        SqliteCloudDatabase database(path("db"));
        QList<CloudRecord> records;
        for (int i = 0; i < 100; ++i) {
            SubmissionRecord submission(QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')));
            submission.setStatus("pending");
            submission.setTitle("Interrupted");
            submission.setCategoryIdentifier(QString("abstract"));
            submission.setAppVersion("3");
            submission.setAuthor(CloudReference{CloudRecordID{administrator_}});
            records << submission.record();
            ids << submission.recordID().recordName;
        }
        for (qsizetype start = 0; start < records.size(); start += 400) {
            database.modify(records.mid(start, 400), {});
        }
    }
    QProcess process;
    QProcessEnvironment slowed = environment(true);
    // Each answer waits, so that the interrupt comes while approvals are left.
    slowed.insert("VISTREL_CLOUD_DELAY_MS", "20");
    process.setProcessEnvironment(slowed);
    process.start(QStringLiteral(VISTREL_ADMIN_PATH),
                  QStringList{"--db", path("db"), "submissions", "approve"} + ids);
    ASSERT_TRUE(process.waitForStarted());
    QString errors;
    while (!errors.contains("Submission approved.") && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        errors += QString::fromUtf8(process.readAllStandardError());
    }
    ASSERT_EQ(process.state(), QProcess::Running) << errors.toStdString();
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 130);
    const QJsonObject result =
        QJsonDocument::fromJson(process.readAllStandardOutput().trimmed().split('\n').last()).object();
    EXPECT_EQ(result["cancelled"], true);
    const QStringList approved = recordNames(result["approved"].toArray(), "submission");
    ASSERT_GE(approved.size(), 1);
    EXPECT_LT(approved.size(), ids.size());
    EXPECT_EQ(approved, ids.mid(0, approved.size()));
    // Every approval that began finished whole, and its author's recount ran before the exit.
    for (const QString& id : ids) {
        const SubmissionRecord submission(stored(id));
        EXPECT_EQ(submission.status() == "approved", approved.contains(id)) << id.toStdString();
        EXPECT_EQ(submission.vistrel().has_value(), approved.contains(id)) << id.toStdString();
    }
    EXPECT_EQ(recordNames(result["submissionCounts"].toArray(), "author"), QStringList({administrator_}));
}

} // namespace
