#include "FileOpenWatch.h"
#include "Fixtures.h"
#include "TemporaryFolderTest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Result {
    int status = -1;
    QJsonObject json;
    QByteArray error;
};

class VistrelMediaCommand : public TemporaryFolderTest {
protected:
    static Result run(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral(VISTREL_MEDIA_COMMAND), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        Result result;
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        result.error = process.readAllStandardError();
        return result;
    }

    static void expectFailure(const QStringList& arguments)
    {
        const Result result = run(arguments);
        EXPECT_NE(result.status, 0) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.json.isEmpty());
        EXPECT_EQ(result.error.count('\n'), 1) << result.error.toStdString();
        EXPECT_TRUE(result.error.endsWith('\n'));
    }

    static QString checksum(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }

    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

} // namespace

TEST_F(VistrelMediaCommand, InfoPrintsTheProbe)
{
    const Result result = run({"info", Fixtures::path("hevc-main10-1080p.mov")});
    ASSERT_EQ(result.status, 0) << result.error.toStdString();
    EXPECT_EQ(result.json.value("codec").toString(), "hevc");
    EXPECT_EQ(result.json.value("width").toInt(), 1920);
    EXPECT_EQ(result.json.value("bitDepth").toInt(), 10);
    expectFailure({"info", Fixtures::path("corrupt.mp4")});
}

TEST_F(VistrelMediaCommand, InfoRefusesAPlaylistAndAConcatenationListWithoutOpeningWhatTheyList)
{
    const QString movie = path("listed.mp4");
    ASSERT_TRUE(QFile::copy(Fixtures::path("h264.mp4"), movie));
    FileOpenWatch watch(movie);
    ASSERT_TRUE(watch.isWatching());
    expectFailure({"info", writeFile("playlist.mov", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nfile:" +
                                                         movie.toUtf8() + "\n#EXT-X-ENDLIST\n")});
    expectFailure(
        {"info", writeFile("concatenation.mov", "ffconcat version 1.0\nfile '" + movie.toUtf8() + "'\n")});
    EXPECT_FALSE(watch.wasOpened());
}

TEST_F(VistrelMediaCommand, ColorsPrintsNamesAndValues)
{
    const Result result = run({"colors", Fixtures::path("two-colors.png")});
    ASSERT_EQ(result.status, 0) << result.error.toStdString();
    EXPECT_EQ(result.json.value("names").toArray(), QJsonArray({"red", "blue"}));
    const QJsonObject first = result.json.value("colors").toArray().first().toObject();
    EXPECT_EQ(first.value("name").toString(), "red");
    EXPECT_TRUE(first.value("hex").toString().startsWith('#'));
    for (const char* key : {"red", "green", "blue", "prominence"}) {
        EXPECT_TRUE(first.value(key).isDouble()) << key;
    }
    EXPECT_EQ(run({"colors", Fixtures::path("still.heic")}).status, 0);
    expectFailure({"colors", Fixtures::path("corrupt.mp4")});
}

TEST_F(VistrelMediaCommand, QualityPrintsMotionLevelAndScore)
{
    const Result moving = run({"quality", Fixtures::path("moving-720p.mp4")});
    ASSERT_EQ(moving.status, 0) << moving.error.toStdString();
    EXPECT_EQ(moving.json.value("motion").toDouble(), 1.0);
    EXPECT_EQ(moving.json.value("motionLevel").toString(), "dynamic");
    const Result still = run({"quality", Fixtures::path("static-720p.mp4")});
    EXPECT_EQ(still.json.value("motionLevel").toString(), "static");
    EXPECT_LT(still.json.value("qualityScore").toInteger(), moving.json.value("qualityScore").toInteger());
    expectFailure({"quality", path("missing.mov")});
}

TEST_F(VistrelMediaCommand, ScrambleAndUnscrambleCopies)
{
    const QString plain = Fixtures::path("h264-720p.mp4");
    const QString sum = checksum(plain);
    const Result scrambled = run({"scramble", plain, path("scrambled.mov"), "--checksum", sum});
    ASSERT_EQ(scrambled.status, 0) << scrambled.error.toStdString();
    EXPECT_EQ(scrambled.json.value("size").toInteger(), bytes(plain).size());
    EXPECT_NE(bytes(path("scrambled.mov")), bytes(plain));

    const Result restored =
        run({"unscramble", path("scrambled.mov"), path("restored.mp4"), "--checksum", sum});
    ASSERT_EQ(restored.status, 0) << restored.error.toStdString();
    EXPECT_EQ(bytes(path("restored.mp4")), bytes(plain));

    // The wrong checksum is refused and writes nothing.
    expectFailure({"unscramble", path("scrambled.mov"), path("wrong.mp4"), "--checksum", sum.toUpper()});
    EXPECT_FALSE(QFile::exists(path("wrong.mp4")));
    expectFailure({"scramble", Fixtures::path("size-65535.bin"), path("small.bin"), "--checksum", sum});
}

TEST_F(VistrelMediaCommand, RefusesMalformedCommandLines)
{
    const QString file = Fixtures::path("h264.mp4");
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"unknown", file}, QStringList{"info"}, QStringList{"info", file, file},
          QStringList{"scramble", file, "out"}, QStringList{"unscramble", file, "--checksum", "abc"},
          QStringList{"scramble", file, "out", "--checksum"}}) {
        expectFailure(arguments);
    }
}
