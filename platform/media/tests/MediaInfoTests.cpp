/*
 * Checks what MediaInfo::probe reports for movie files, which inputs it refuses, and which keys
 * its JSON carries. A table of expected facts drives one test for each row, and the failure tests
 * build their inputs in a temporary folder. The list test also watches a real movie on disk,
 * because a probe that refused a list after opening the movie it names would otherwise look
 * correct.
 */
#include "FileOpenWatch.h"
#include "Fixtures.h"
#include "FrameReader.h"
#include "MediaError.h"
#include "MediaInfo.h"
#include "TemporaryFolderTest.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct ProbeCase {
    const char* fixture;
    int width;
    int height;
    const char* codec;
    const char* profile;
    int bitDepth;
    const char* pixelFormat;
    double frameRate;
    double duration;
    int rotation;
    bool hasAudio;
};

// GoogleTest finds this overload through the namespace of ProbeCase, so the two must stay in the
// same one. Without it, a failing case would be shown as the raw bytes of the struct.
void PrintTo(const ProbeCase& probe, std::ostream* out)
{
    *out << probe.fixture;
}

class MediaInfoProbe : public ::testing::TestWithParam<ProbeCase> {};

} // namespace

TEST_P(MediaInfoProbe, ReportsTheStreamFacts)
{
    const ProbeCase& expected = GetParam();
    const MediaInfo info = MediaInfo::probe(Fixtures::path(expected.fixture));
    EXPECT_EQ(info.width, expected.width);
    EXPECT_EQ(info.height, expected.height);
    EXPECT_EQ(info.codec, expected.codec);
    EXPECT_EQ(info.profile, expected.profile);
    EXPECT_EQ(info.bitDepth, expected.bitDepth);
    EXPECT_EQ(info.pixelFormat, expected.pixelFormat);
    // The tolerance is tight enough to tell 30 from 29.97, which differ by 0.03. The duration
    // below gets a wider one of 0.1.
    EXPECT_NEAR(info.frameRate, expected.frameRate, 0.01);
    EXPECT_NEAR(info.duration, expected.duration, 0.1);
    EXPECT_EQ(info.rotation, expected.rotation);
    EXPECT_EQ(info.hasAudio, expected.hasAudio);
    // The table holds no expected bit rate, so any positive value passes.
    EXPECT_GT(info.bitRate, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MediaInfoProbe,
    ::testing::Values(
        ProbeCase{"hevc-main10-1080p.mov", 1920, 1080, "hevc", "Main 10", 10, "yuv420p10le", 30, 2, 0, false},
        ProbeCase{"hevc-main10-720p.mov", 1280, 720, "hevc", "Main 10", 10, "yuv420p10le", 30, 3, 0, false},
        ProbeCase{"h264-720p.mp4", 1280, 720, "h264", "High", 8, "yuv420p", 30, 3, 0, false},
        ProbeCase{"h264-1080p60.mp4", 1920, 1080, "h264", "High", 8, "yuv420p", 60, 2, 0, false},
        ProbeCase{"h264-audio.mp4", 640, 360, "h264", "High", 8, "yuv420p", 30, 2, 0, true},
        ProbeCase{"rotated.mp4", 1280, 720, "h264", "High", 8, "yuv420p", 30, 2, 270, false}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) {
        // Test names may hold only letters, digits and underscores: "h264-720p.mp4" becomes
        // "h264_720p_mp4". Names must also be unique, so two fixtures must not differ in
        // punctuation alone.
        return QString::fromLatin1(info.param.fixture)
            .replace(QRegularExpression("[^A-Za-z0-9]"), "_")
            .toStdString();
    });

class MediaInfoFailures : public TemporaryFolderTest {};

TEST_F(MediaInfoFailures, RefusesWhatIsNotAReadableMovie)
{
    const QString notMovie = writeFile("notes.mp4", "plain text, not a movie");
    for (const QString& file : {path("missing.mp4"), notMovie, Fixtures::path("corrupt.mp4")}) {
        EXPECT_THROW(MediaInfo::probe(file), MediaError) << file.toStdString();
    }
}

// Lists that FFmpeg would follow to the files they name, each named like a movie and naming a real one.
TEST_F(MediaInfoFailures, APlaylistOrAConcatenationListIsNoMovieAndWhatItListsIsNeverOpened)
{
    const QString movie = path("listed.mp4");
    ASSERT_TRUE(QFile::copy(Fixtures::path("h264.mp4"), movie));
    const QStringList lists{
        writeFile("playlist.mov", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nfile:" +
                                      movie.toUtf8() + "\n#EXT-X-ENDLIST\n"),
        writeFile("concatenation.mov", "ffconcat version 1.0\nfile '" + movie.toUtf8() + "'\n"),
    };
    // The watch starts after the copy is made, since copying opens the same file. The assertion
    // that follows matters: a watch that is not running would see no opening, and the test would
    // prove nothing.
    FileOpenWatch watch(movie);
    ASSERT_TRUE(watch.isWatching());
    for (const QString& list : lists) {
        // Caught by hand and not with EXPECT_THROW, because the reason inside the error is checked
        // too.
        try {
            MediaInfo::probe(list);
            ADD_FAILURE() << list.toStdString() << " was read as a movie";
        } catch (const MediaError& error) {
            EXPECT_TRUE(error.reason().startsWith("not a movie")) << error.reason().toStdString();
        }
        // The braces are needed: with parentheses this statement would declare a variable named
        // list.
        EXPECT_THROW(FrameReader{list}, MediaError);
    }
    // This has to come before the probe below, which opens the movie on purpose.
    EXPECT_FALSE(watch.wasOpened());
    // The watch does see a reader that opens the movie itself.
    EXPECT_EQ(MediaInfo::probe(movie).width, 640);
    EXPECT_TRUE(watch.wasOpened());
}

TEST_F(MediaInfoFailures, ReadsAPathWithAColonAsAFileName)
{
    // A colon must not turn the path into another protocol's URL.
    const QString name = path("concat:movie.mp4");
    ASSERT_TRUE(QFile::copy(Fixtures::path("h264.mp4"), name));
    EXPECT_EQ(MediaInfo::probe(name).width, 640);
}

TEST(MediaInfo, NamesItsFieldsInJson)
{
    const QJsonObject json = MediaInfo::probe(Fixtures::path("h264-audio.mp4")).toJson();
    EXPECT_EQ(json.value("codec").toString(), "h264");
    EXPECT_EQ(json.value("width").toInt(), 640);
    EXPECT_TRUE(json.value("hasAudio").toBool());
    // Presence is enough here, as the probe table compares the values. A renamed or dropped key
    // fails by name.
    for (const char* key :
         {"duration", "height", "profile", "bitDepth", "pixelFormat", "frameRate", "bitRate", "rotation"}) {
        EXPECT_TRUE(json.contains(key)) << key;
    }
}
