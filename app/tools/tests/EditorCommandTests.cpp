#include "CatalogTest.h"
#include "Fixtures.h"
#include "FrameReader.h"
#include "Library.h"
#include "MediaInfo.h"
#include "SubmissionRecord.h"
#include "VideoEncryption.h"
#include "Vistrel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct CommandRun {
    int exitCode = -1;
    bool crashed = false;
    QJsonObject json;
    QString errors;

    bool succeeded() const { return !crashed && exitCode == 0; }
    // How it ended, then its last lines: a log cut short still shows where it stopped.
    std::string ending() const
    {
        const QStringList lines = errors.split(QLatin1Char('\n'));
        return (crashed ? QStringLiteral("killed by signal %1") : QStringLiteral("exit status %1"))
                   .arg(exitCode)
                   .toStdString() +
               ", last lines:\n" + lines.mid(std::max<qsizetype>(0, lines.size() - 40)).join('\n').toStdString();
    }
};

CommandRun run(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // glibc's own fatal messages (a corrupted heap) go to the terminal unless told otherwise.
    environment.insert(QStringLiteral("LIBC_FATAL_STDERR_"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VISTREL_EDITOR), arguments);
    EXPECT_TRUE(process.waitForFinished(1100000));
    return {process.exitCode(), process.exitStatus() == QProcess::CrashExit,
            QJsonDocument::fromJson(process.readAllStandardOutput()).object(),
            QString::fromUtf8(process.readAllStandardError())};
}

QString sha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && hash.addData(&file)) << path.toStdString();
    return QString::fromLatin1(hash.result().toHex());
}

// The embedded cloud signed in as "_alice", as the command finds it through the environment.
class EditorCommand : public CatalogTest {
protected:
    // The library that the command saved into: the user's, under the test's data home.
    QString userStoreFolder() const
    {
        QDirIterator found(path(QStringLiteral("home/.local/share")), {QStringLiteral("Vistrel.sqlite")},
                           QDir::Files, QDirIterator::Subdirectories);
        return found.hasNext() ? QFileInfo(found.next()).absolutePath() : QString();
    }
};

} // namespace

TEST_F(EditorCommand, CreatesATrimmedDraftAndReportsItsChecksums)
{
    const QString source = Fixtures::path(QStringLiteral("h264-audio.mp4"));
    const CommandRun created =
        run({"create", source, "--title", "Bars", "--trim", "0.5", "1.5", "--thumbnail-at", "0.2"});
    ASSERT_TRUE(created.succeeded()) << created.ending();
    const QJsonObject asset = created.json["draft"].toObject()["asset"].toObject();
    EXPECT_EQ(asset["sourceChecksum"].toString(), sha256(source));
    EXPECT_NEAR(created.json["lastEncodedInfo"].toObject()["duration"].toDouble(), 1.0, 0.05);
    EXPECT_DOUBLE_EQ(created.json["draft"].toObject()["thumbnail"].toObject()["timestamp"].toDouble(), 0.2);
    EXPECT_FALSE(created.json["publish"].toBool());
    EXPECT_TRUE(created.errors.contains(QStringLiteral("✅ Vistrel saved to library successfully")))
        << created.errors.toStdString();

    const CommandRun digest = run({"checksum", asset["url"].toString()});
    EXPECT_TRUE(digest.succeeded()) << digest.ending();
    EXPECT_NE(digest.json["sha256"].toString(), asset["checksum"].toString())
        << "the stored file is scrambled";
}

TEST_F(EditorCommand, AThrownErrorIsItsTextOnStandardErrorAndStatusOne)
{
    const CommandRun untitled = run({"create", Fixtures::path(QStringLiteral("h264.mp4"))});
    EXPECT_TRUE(!untitled.crashed && untitled.exitCode == 1) << untitled.ending();
    EXPECT_TRUE(untitled.errors.trimmed().endsWith(QStringLiteral("Please enter a title for your vistrel")));
    const CommandRun unreadable = run({"checksum", path("missing.mov")});
    EXPECT_TRUE(!unreadable.crashed && unreadable.exitCode == 1) << unreadable.ending();
}

// A 4K movie with sound, trimmed to its blue part, published: the library holds the upright HEVC copy
// that its checksums name, the cloud its submission, and no temporary file is left behind.
TEST_F(EditorCommand, Publishes4KTrimmedMovieIntoTheLibraryAndTheCloud)
{
    const QString source = path(QStringLiteral("in/orange-blue-4k.mp4"));
    makeFolder(QStringLiteral("in"));
    // Orange, blue from 10 s, noisy, 40 Mbit/s, a keyframe a second.
    QStringList arguments =
        QStringLiteral(
            "-nostdin -hide_banner -loglevel error -y -f lavfi -i PICTURE -f lavfi -i "
            "sine=frequency=440:sample_rate=48000:duration=20 -c:v libx264 -preset ultrafast -g 30 "
            "-b:v 40M -maxrate 40M -bufsize 80M -pix_fmt yuv420p -c:a aac -shortest")
            .split(QLatin1Char(' '));
    arguments.replace(arguments.indexOf(QStringLiteral("PICTURE")),
                      QStringLiteral("color=c=orange:size=3840x2160:rate=30:duration=20,drawbox=x=0:y=0:w=iw:"
                                     "h=ih:color=blue:t=fill:enable=gte(t\\,10),noise=alls=12:allf=t"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments << source);
    ASSERT_TRUE(ffmpeg.waitForFinished(240000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();

    const CommandRun created =
        run({"create", source, "--title", "Blue Hour", "--trim", "12", "18", "--thumbnail-at", "2",
             "--publish", "--category", "landscape", "--tags", "ocean, dusk"});
    ASSERT_TRUE(created.succeeded()) << created.ending();
    EXPECT_TRUE(created.json["publish"].toBool()) << created.errors.toStdString();
    EXPECT_EQ(created.json["alerts"].toArray(), QJsonArray());
    EXPECT_TRUE(created.errors.contains(QStringLiteral("✅ Vistrel published successfully")))
        << created.errors.toStdString();

    const QString folder = userStoreFolder();
    ASSERT_FALSE(folder.isEmpty());
    DataStore store(DataStore::StorageOption::custom(folder), QStringLiteral("Vistrel"));
    Library library(store);
    const QList<Vistrel*> saved = store.context().fetch<Vistrel>(Vistrel::fetchRequest());
    ASSERT_EQ(saved.size(), 1);
    Vistrel& vistrel = *saved.first();
    EXPECT_EQ(vistrel.title(), QStringLiteral("Blue Hour"));
    EXPECT_DOUBLE_EQ(vistrel.thumbnailTimestamp(), 2.0);
    EXPECT_EQ(vistrel.sourceChecksum(), sha256(source));
    const QString plain = path(QStringLiteral("plain.mov"));
    VideoEncryption::decryptFile(library.assetURL(vistrel.id()), plain,
                                 vistrel.checksum().value_or(QString()));
    EXPECT_EQ(sha256(plain), vistrel.checksum());

    const MediaInfo info = MediaInfo::probe(plain);
    EXPECT_EQ(info.codec, QStringLiteral("hevc"));
    EXPECT_EQ(info.profile, QStringLiteral("Main 10"));
    EXPECT_NEAR(info.duration, 6.0, 0.1);
    EXPECT_EQ(QSize(info.width, info.height), QSize(3840, 2160));
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "stream=codec_tag_string", "-of", "csv=p=0", plain});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.readAllStandardOutput().trimmed(), QByteArray("hvc1"));
    for (const double second : {0.2, 3.0, 5.8}) {
        const QColor middle = FrameReader(plain).frameAt(second, QSize(384, 216)).pixelColor(192, 108);
        EXPECT_GT(middle.blue(), 180) << second;
        EXPECT_LT(middle.red(), 70) << second;
    }

    // The clips come from the kept 6 s (the thumbnail at 2 s of it): 5 s small, 6 s large, all blue.
    struct Clip {
        QString file;
        QSize size;
        double duration;
    };
    const QJsonObject thumbnail = created.json["draft"].toObject()["thumbnail"].toObject();
    for (const Clip& clip : {Clip{thumbnail["previewURL"].toString(), QSize(640, 400), 5.0},
                             Clip{library.largePreviewURL(vistrel.id()), QSize(1920, 1200), 6.0}}) {
        SCOPED_TRACE(clip.file.toStdString());
        const MediaInfo clipInfo = MediaInfo::probe(clip.file);
        EXPECT_EQ(QSize(clipInfo.width, clipInfo.height), clip.size);
        EXPECT_NEAR(clipInfo.duration, clip.duration, 0.1);
        FrameReader frames(clip.file);
        for (double second = 0; second < clipInfo.duration; second += 0.5) {
            const QColor middle = frames.frameAt(second, QSize(64, 40)).pixelColor(32, 20);
            EXPECT_GT(middle.blue(), 180) << second;
            EXPECT_LT(middle.red(), 70) << second;
        }
    }

    const CloudQueryPage sent = container_->embedded().query(
        CloudQuery{SubmissionRecord::recordType(), CloudPredicate::alwaysTrue(), {}});
    ASSERT_EQ(sent.matchResults.size(), 1);
    const SubmissionRecord submission(std::get<CloudRecord>(sent.matchResults[0].result));
    EXPECT_EQ(submission.title(), QStringLiteral("Blue Hour"));
    EXPECT_EQ(submission.tags(), (QStringList{QStringLiteral("ocean"), QStringLiteral("dusk")}));
    EXPECT_EQ(submission.categoryIdentifier(), QStringLiteral("landscape"));
    EXPECT_EQ(submission.checksum(), vistrel.checksum());

    EXPECT_EQ(QDir(path(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}
