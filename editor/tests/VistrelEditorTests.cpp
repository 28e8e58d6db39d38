#include "VistrelEditor.h"

#include "AppLogger.h"
#include "AwaitTask.h"
#include "CreateAndPublishError.h"
#include "EditorDialogs.h"
#include "EncoderTemporaryFolder.h"
#include "EventWait.h"
#include "ExportState.h"
#include "Fixtures.h"
#include "FrameReader.h"
#include "ManualClock.h"
#include "MediaError.h"
#include "MediaInfo.h"
#include "StandardOutput.h"
#include "TemporaryFolderTest.h"
#include "VideoAsset.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class DialogsDouble : public EditorDialogs {
public:
    QCoro::Task<std::optional<QString>> chooseVideoFile() override
    {
        ++choices;
        co_return choice;
    }
    QCoro::Task<void> showWarning(const QString& message, const QString& informativeText) override
    {
        warnings << QStringList{message, informativeText};
        co_return;
    }

    QCoro::Task<int> ask(const QString& message, const QString&, const QStringList& buttons) override
    {
        questions << QStringList{message} + buttons;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> chooseSaveFile(const QString& title, const QString& message,
                                                       const QString& proposedName) override
    {
        panels << QStringList{title, message, proposedName};
        co_return saveFile;
    }
    QCoro::Task<std::optional<QString>> chooseFolder(const QString& title, const QString& message) override
    {
        panels << QStringList{title, message};
        co_return folder;
    }
    void showFolder(const QString& path) override { shownFolders << path; }

    std::optional<QString> choice;
    int choices = 0;
    QList<QStringList> warnings;
    int answer = 0;
    std::optional<QString> saveFile;
    std::optional<QString> folder;
    QList<QStringList> questions;
    QList<QStringList> panels;
    QStringList shownFolders;
};

QString fixture(const char* name)
{
    return Fixtures::path(QString::fromLatin1(name));
}

// A movie made for these tests by the ffmpeg command, once per run.
QString made(const QString& name, const QStringList& arguments)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(name);
    if (!QFile::exists(path)) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"} + arguments +
                         QStringList{path});
        EXPECT_TRUE(ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0)
            << ffmpeg.readAllStandardError().data();
    }
    return path;
}

// Every frame a keyframe: nothing to align.
QString allIntra()
{
    return made(QStringLiteral("intra.mp4"),
                {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=2", "-c:v", "libx264", "-g",
                 "1", "-pix_fmt", "yuv420p", "-preset", "veryfast"});
}

QString allIntraWithSound()
{
    return made(QStringLiteral("intra-audio.mp4"),
                {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=2", "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=48000:duration=2", "-c:v", "libx264", "-g", "1", "-pix_fmt",
                 "yuv420p", "-preset", "veryfast", "-c:a", "aac", "-shortest"});
}

// A keyframe every 30 frames with B frames between: the last frame is none.
QString groupsOf30(const QString& rate = QStringLiteral("30"))
{
    return made(QStringLiteral("gop30-%1.mp4").arg(QString(rate).replace('/', '-')),
                {"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=320x180:rate=%1:duration=2").arg(rate),
                 "-c:v", "libx264", "-g", "30", "-bf", "2", "-pix_fmt", "yuv420p", "-preset", "veryfast"});
}

// 10 s with every frame a keyframe, blue until 5 s and orange after: a trim of it stays a composition.
QString blueThenOrange()
{
    return made(QStringLiteral("blue-then-orange.mp4"),
                {"-f", "lavfi", "-i", "color=c=blue:s=320x180:r=30:d=5", "-f", "lavfi", "-i",
                 "color=c=orange:s=320x180:r=30:d=5", "-filter_complex", "[0:v][1:v]concat=n=2:v=1:a=0",
                 "-c:v", "libx264", "-g", "1", "-pix_fmt", "yuv420p", "-preset", "veryfast"});
}

enum class Shown { blue, orange };

// The times, every 0.25 s from `from`, at which a clip does not show `colour`.
QList<double> timesNotShowing(const QString& clip, Shown colour, double from = 0)
{
    FrameReader reader(clip);
    QList<double> found;
    for (double at = from; at < reader.duration(); at += 0.25) {
        const QColor pixel = reader.frameAt(at, QSize(64, 40)).pixelColor(32, 20);
        const bool blue = pixel.blue() > 180 && pixel.red() < 80;
        const bool orange = pixel.red() > 200 && pixel.blue() < 80;
        if (!(colour == Shown::blue ? blue : orange)) {
            found << at;
        }
    }
    return found;
}

// The video frames of a movie in the order they are shown: key or not, and the stream's facts.
struct Frames {
    QList<bool> keys;
    QString codec;
    QString profile;
    QString rate;
};

Frames framesOf(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-select_streams", "v:0", "-show_frames", "-show_streams", "-show_entries",
                   "frame=key_frame:stream=codec_name,profile,r_frame_rate", "-of", "json", path});
    EXPECT_TRUE(ffprobe.waitForFinished(60000));
    const QJsonObject json = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    Frames frames;
    for (const QJsonValue frame : json["frames"].toArray()) {
        frames.keys << (frame["key_frame"].toInt() == 1);
    }
    const QJsonObject stream = json["streams"].toArray().first().toObject();
    frames.codec = stream["codec_name"].toString();
    frames.profile = stream["profile"].toString();
    frames.rate = stream["r_frame_rate"].toString();
    return frames;
}

QString sha256(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

class VistrelEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { log_ << entry.line; });
        StandardOutput::setSink([this](const QString& line) { printed_ << line; });
        QObject::connect(&editor_, &VistrelEditor::keyframeAlignmentFinished, [this] { ++alignments_; });
    }
    void TearDown() override
    {
        AppLogger::setSink({});
        StandardOutput::setSink({});
    }

    int logged(const QString& message) const
    {
        return int(std::count_if(log_.begin(), log_.end(),
                                 [&](const QString& line) { return line.endsWith(message); }));
    }

    void load(const char* name) { loadPath(fixture(name)); }

    // Loads a movie and waits until it is ready and its keyframe check (and copy) is done.
    void loadPath(const QString& path)
    {
        const int before = alignments_;
        awaitTask(editor_.loadVideoAndWait(path));
        // The copy runs at a low priority: on a busy machine it waits for spare processor time.
        ASSERT_TRUE(processEventsUntil([&] { return alignments_ > before; }, 180000)) << path.toStdString();
        ASSERT_TRUE(processEventsUntil([&] { return editor_.canBeginTrimming(); })) << path.toStdString();
    }

    // The editor's private work files.
    // Trims the shown movie and waits until the trimmed movie is ready.
    void trim(double start, double end)
    {
        awaitTask(editor_.buildTrimmedAsset(MediaTimeRange{start, end - start}));
        ASSERT_TRUE(processEventsUntil([&] { return editor_.canBeginTrimming(); }));
    }

    // Loads a movie with a thumbnail at 1 s and a draft that may be published.
    void readyToPublish(const QString& path)
    {
        loadPath(path);
        awaitTask(editor_.generateThumbnails(1.0));
        editor_.setShouldPublish(true);
        VistrelDraft draft = editor_.draft();
        draft.title = QStringLiteral("Bars");
        draft.category = VistrelCategory::landscape;
        editor_.setDraft(draft);
    }

    DialogsDouble dialogs_;
    VistrelEditor editor_{&dialogs_, true};
    QStringList log_;
    QStringList printed_;
    int alignments_ = 0;
};

} // namespace

TEST_F(VistrelEditorTest, ALoadedMovieIsShownAnalysedAtFullQualityAndReadyForTrimming)
{
    editor_.videoEncoder()->setQualityPercentage(40);
    editor_.videoEncoder()->parameters()->setIncludeAudio(false);
    loadPath(allIntraWithSound());
    ASSERT_TRUE(editor_.currentAsset().has_value());
    EXPECT_EQ(editor_.currentAsset()->path, allIntraWithSound());
    EXPECT_EQ(editor_.sourceAsset()->path, allIntraWithSound());
    EXPECT_FALSE(editor_.hasBeenTrimmed());
    EXPECT_DOUBLE_EQ(editor_.videoEncoder()->parameters()->compressionPercentage(), 100.0);
    EXPECT_TRUE(editor_.videoEncoder()->parameters()->includeAudio());
    EXPECT_TRUE(editor_.videoEncoder()->sourceAsset()->isAnalyzed());
    EXPECT_EQ(logged(QStringLiteral("Trimming availability changed: false -> true")), 1);
    EXPECT_TRUE(dialogs_.warnings.isEmpty());
}

TEST_F(VistrelEditorTest, TheChooserLoadsWhatItGivesAndACancelChangesNothing)
{
    awaitTask(editor_.openVideoFile());
    EXPECT_EQ(dialogs_.choices, 1);
    EXPECT_FALSE(editor_.sourceAsset().has_value());

    dialogs_.choice = fixture("h264.mp4");
    awaitTask(editor_.openVideoFile());
    EXPECT_TRUE(processEventsUntil([&] { return editor_.currentAsset().has_value(); }));
    EXPECT_EQ(editor_.currentAsset()->path, fixture("h264.mp4"));
}

// A failed analysis used to leave the new file as the source under the old picture, so Create
// encoded a movie nobody saw.
TEST_F(VistrelEditorTest, AFailedLoadKeepsTheShownMovieWithItsTrimAndAudioSetting)
{
    loadPath(allIntraWithSound());
    trim(0.5, 1.5);
    editor_.toggleAudio();
    ASSERT_FALSE(editor_.videoEncoder()->parameters()->includeAudio());

    awaitTask(editor_.loadVideoAndWait(fixture("corrupt.mp4")));
    ASSERT_EQ(dialogs_.warnings.size(), 1);
    EXPECT_EQ(dialogs_.warnings.first().first(), QStringLiteral("Video format not supported"));
    EXPECT_FALSE(dialogs_.warnings.first().last().isEmpty());
    EXPECT_EQ(editor_.sourceAsset()->path, allIntraWithSound());
    ASSERT_TRUE(editor_.currentTrimmedAsset().has_value());
    EXPECT_EQ(editor_.exportAsset()->range->start, 0.5);
    EXPECT_TRUE(editor_.hasBeenTrimmed());
    EXPECT_FALSE(editor_.videoEncoder()->parameters()->includeAudio());
    EXPECT_EQ(editor_.videoEncoder()->sourceAsset()->fileName(), QStringLiteral("intra-audio.mp4"));
    EXPECT_NEAR(editor_.videoEncoder()->sourceAsset()->duration(), 1.0, 0.05) << "the trim's analysis";
}

TEST_F(VistrelEditorTest, AFailedFirstLoadLeavesTheEditorEmpty)
{
    awaitTask(editor_.loadVideoAndWait(fixture("still.png")));
    EXPECT_EQ(dialogs_.warnings.size(), 1);
    EXPECT_FALSE(editor_.sourceAsset().has_value());
    EXPECT_FALSE(editor_.currentAsset().has_value());
    EXPECT_TRUE(editor_.videoEncoder()->sourceAsset()->fileName().isEmpty());
}

TEST_F(VistrelEditorTest, OfTwoRacingLoadsOnlyTheLaterOneIsShown)
{
    // The first movie would need an aligned copy; the second (all keyframes) needs none.
    editor_.loadVideo(fixture("h264-720p.mp4"));
    loadPath(allIntra());
    // Give the first load every chance to finish its late steps.
    awaitTask(editor_.refreshThumbnails(0.5));
    EXPECT_EQ(editor_.currentAsset()->path, allIntra());
    EXPECT_EQ(editor_.editorPlayer()->asset()->path, allIntra());
    EXPECT_FALSE(editor_.optimizedOriginalAsset().has_value());
    EXPECT_EQ(editor_.videoEncoder()->sourceAsset()->width(), 320);
    EXPECT_TRUE(dialogs_.warnings.isEmpty());
}

TEST(VistrelEditorReadiness, APlayerThatNeverGetsReadyIsPolledAHundredTimesThenWarnedAbout)
{
    QStringList log;
    AppLogger::setSink([&](const AppLogger::Entry& entry) { log << entry.line; });
    ManualClock clock;
    VistrelEditor editor(nullptr, true, clock);
    bool done = false;
    [](VistrelEditor& e, bool& finished) -> QCoro::Task<void> {
        QCoro::Task<void> wait = e.waitForPlayerReady();
        co_await std::move(wait);
        finished = true;
    }(editor, done);
    for (int poll = 0; poll < 99; ++poll) {
        clock.advance(VistrelEditor::readinessPollMilliseconds);
    }
    EXPECT_FALSE(done) << "after 99 polls";
    clock.advance(VistrelEditor::readinessPollMilliseconds);
    EXPECT_TRUE(done);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const QString& line) {
                                return line.endsWith(
                                    "Player did not become ready for trimming within timeout (10 seconds)");
                            }),
              1);
    AppLogger::setSink({});
}

TEST_F(VistrelEditorTest, AReadyPlayerEndsTheWaitWithoutSleeping)
{
    load("h264.mp4");
    bool done = false;
    [](VistrelEditor& e, bool& finished) -> QCoro::Task<void> {
        QCoro::Task<void> wait = e.waitForPlayerReady();
        co_await std::move(wait);
        finished = true;
    }(editor_, done);
    EXPECT_TRUE(done);
}

TEST_F(VistrelEditorTest, ThePreviewIsAudibleOnlyWhenItPlaysAndTheKeptSourceHasSound)
{
    struct Case {
        const char* fixture;
        bool autoPlays;
        bool includeAudio;
        bool muted;
    };
    const Case cases[] = {
        {"h264-audio.mp4", true, true, false},
        {"h264-audio.mp4", true, false, true},
        {"h264-audio.mp4", false, true, true},
        {"h264.mp4", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + (c.autoPlays ? " plays" : " waits") +
                     (c.includeAudio ? " kept" : ""));
        editor_.editorPlayer()->setAutoPlays(c.autoPlays);
        load(c.fixture);
        if (!c.includeAudio) {
            editor_.toggleAudio();
        }
        // The audio subscription answers a turn later.
        EXPECT_TRUE(
            processEventsUntil([&] { return editor_.editorPlayer()->player()->isMuted() == c.muted; }));
    }
}

TEST_F(VistrelEditorTest, TrimTimesAreTheShownMoviesAndAWholeRangeKeepsTheSource)
{
    // Every frame a keyframe: the trims stay compositions.
    loadPath(allIntra());
    trim(0, 2.0);
    EXPECT_TRUE(editor_.hasBeenTrimmed());
    EXPECT_EQ(*editor_.currentTrimmedAsset(), (MediaAsset{allIntra(), std::nullopt}))
        << "all of it: the file itself";

    editor_.undoChanges();
    trim(0.5, 1.5);
    trim(0.25, 0.75);
    ASSERT_TRUE(editor_.currentTrimmedAsset()->range.has_value());
    EXPECT_DOUBLE_EQ(editor_.currentTrimmedAsset()->range->start, 0.75);
    EXPECT_DOUBLE_EQ(editor_.currentTrimmedAsset()->range->duration, 0.5);
    EXPECT_EQ(editor_.editorPlayer()->asset()->range->start, 0.75);
    EXPECT_NEAR(editor_.videoEncoder()->sourceAsset()->duration(), 0.5, 0.05);

    editor_.undoChanges();
    EXPECT_FALSE(editor_.hasBeenTrimmed());
    EXPECT_FALSE(editor_.currentTrimmedAsset().has_value());
    EXPECT_FALSE(editor_.currentAsset()->range.has_value());
}

TEST_F(VistrelEditorTest, AMovieWithKeyframesAtBothEndsIsShownAsItIs)
{
    // The work folder is shared with the tests running beside this one, so no copy is told by the
    // session's own state and log.
    loadPath(allIntra());
    EXPECT_FALSE(editor_.optimizedOriginalAsset().has_value());
    EXPECT_EQ(editor_.currentAsset()->path, allIntra());
    EXPECT_EQ(logged(QStringLiteral("Keyframe optimization completed")), 0) << "no copy made";
}

// The copy has keyframes on its first and last frame, every frame of the source at the source's rate,
// and the codec of the source's depth; it is shown, and a revert comes back to it.
TEST_F(VistrelEditorTest, AMovieEndingOnAFrameThatIsNoKeyframeIsShownAsAnAlignedCopy)
{
    struct Case {
        QString movie;
        QString codec;
        QString profile;
        QString rate;
    };
    for (const Case& c : {Case{groupsOf30(), "h264", "High", "30/1"},
                          Case{groupsOf30(QStringLiteral("30000/1001")), "h264", "High", "30000/1001"},
                          Case{fixture("hevc-main10.mov"), "hevc", "Main 10", "30/1"}}) {
        SCOPED_TRACE(c.movie.toStdString());
        log_.clear();
        const Frames source = framesOf(c.movie);
        ASSERT_FALSE(source.keys.last()) << "the fixture ends on a frame that is no keyframe";
        loadPath(c.movie);
        ASSERT_TRUE(editor_.optimizedOriginalAsset().has_value());
        const MediaAsset copy = *editor_.optimizedOriginalAsset();
        EXPECT_NE(copy.path, c.movie);
        EXPECT_EQ(editor_.currentAsset(), copy);
        EXPECT_EQ(editor_.editorPlayer()->asset(), copy);
        EXPECT_EQ(*editor_.sourceAsset(), (MediaAsset{c.movie, std::nullopt}))
            << "Create encodes the opened movie";
        EXPECT_EQ(logged(QStringLiteral("Keyframe optimization completed")), 1);

        const Frames aligned = framesOf(copy.path);
        ASSERT_EQ(aligned.keys.size(), source.keys.size()) << "every frame kept";
        EXPECT_TRUE(aligned.keys.first());
        EXPECT_TRUE(aligned.keys.last());
        EXPECT_EQ(aligned.codec, c.codec);
        EXPECT_EQ(aligned.profile, c.profile);
        EXPECT_EQ(aligned.rate, c.rate);

        trim(0.5, 1.5);
        editor_.undoChanges();
        EXPECT_EQ(editor_.currentAsset(), copy);
    }
}

TEST_F(VistrelEditorTest, TheAlignedCopyTakesTheShownMoviesPlaceWhereTheUserLeftIt)
{
    // Long enough that the movie usually still plays when its copy is done.
    const QString movie =
        made(QStringLiteral("gop30-30s.mp4"),
             {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=30", "-c:v", "libx264", "-g", "30",
              "-bf", "2", "-pix_fmt", "yuv420p", "-preset", "veryfast"});
    struct Swap {
        VideoPlayer* player = nullptr;
        QString shown;
        double time = 0;
        bool paused = false;
    };
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "paused");
        const int before = alignments_;
        awaitTask(editor_.loadVideoAndWait(movie));
        ASSERT_EQ(alignments_, before) << "the copy came before the movie could be moved";
        EditorPlayer* player = editor_.editorPlayer();
        VideoPlayer* opened = player->player();
        player->seek(4.0);
        if (playing) {
            opened->play();
        }
        std::optional<Swap> swap;
        const QMetaObject::Connection watch =
            QObject::connect(&editor_, &VistrelEditor::keyframeAlignmentFinished, [&] {
                swap =
                    Swap{player->player(), player->asset()->path, editor_.currentTime(), player->isPaused()};
            });
        ASSERT_TRUE(processEventsUntil(
            [&] {
                // On a loaded machine the copy, at a low priority, can take longer than the movie lasts: the
                // user watches the same part again rather than let it end.
                if (playing && !swap && player->player() == opened && player->currentTime() > 20) {
                    player->seek(4.0);
                }
                return alignments_ > before;
            },
            180000));
        QObject::disconnect(watch);
        ASSERT_TRUE(swap);
        ASSERT_NE(swap->player, opened);
        EXPECT_NE(swap->shown, movie) << "the aligned copy is shown";
        EXPECT_EQ(swap->paused, !playing);
        if (playing) {
            EXPECT_GE(swap->time, 4.0);
        } else {
            EXPECT_NEAR(swap->time, 4.0, 0.05);
            ASSERT_TRUE(processEventsUntil([&] { return player->isItemReady(); }));
            EXPECT_TRUE(processEventsUntil([&] { return std::abs(swap->player->position() - 4.0) < 0.05; }))
                << "the copy opens at " << swap->player->position();
        }
    }
}

TEST_F(VistrelEditorTest, ARotatedPortraitIsCopiedUprightAndWhole)
{
    loadPath(fixture("rotated.mp4"));
    ASSERT_TRUE(editor_.optimizedOriginalAsset().has_value());
    const QString copy = editor_.optimizedOriginalAsset()->path;
    const MediaInfo info = MediaInfo::probe(copy);
    EXPECT_EQ(info.rotation, 0);
    EXPECT_EQ(QSize(info.width, info.height), QSize(720, 1280));
    // As the source's matrix shows it: the stored right half (blue) on top, the left (red) below.
    FrameReader reader(copy);
    const QImage frame = reader.frameAt(1.0);
    ASSERT_EQ(frame.size(), QSize(720, 1280));
    EXPECT_GT(qBlue(frame.pixel(360, 100)), 200);
    EXPECT_GT(qRed(frame.pixel(360, 1180)), 200);
    EXPECT_GT(qRed(frame.pixel(360, 1279)), 200) << "nothing cut off at the bottom";
}

TEST_F(VistrelEditorTest, TheKeyframeTestReadsTheFrameStoredAtATimeAndFailsSafe)
{
    const QString movie = groupsOf30();
    struct Case {
        QString path;
        double seconds;
        bool needed;
        QString logLine; // empty: none
    };
    for (const Case& c : {
             Case{movie, 0.0, false, "Frame at time 0.0s is keyframe: true"},
             Case{movie, 1.0, false, "Frame at time 1.0s is keyframe: true"},
             Case{movie, 0.5, true, "Frame at time 0.5s is keyframe: false"},
             // At the end the window starts 0.1 s before it; the line shows the time asked for.
             Case{movie, 2.0, true, "Frame at time 2.0s is keyframe: false"},
             Case{fixture("audio-only.m4a"), 0.0, false, ""},
             Case{QDir::temp().filePath("no-such-movie.mp4"), 0.0, false,
                  "Error checking keyframe at time: "},
         }) {
        SCOPED_TRACE(c.path.toStdString() + " at " + std::to_string(c.seconds));
        log_.clear();
        const bool needed =
            awaitTask(editor_.checkKeyframeAtTime(c.seconds, MediaAsset{c.path, std::nullopt}));
        EXPECT_EQ(needed, c.needed);
        if (c.logLine.isEmpty()) {
            EXPECT_TRUE(log_.isEmpty()) << log_.join('\n').toStdString();
        } else {
            EXPECT_TRUE(std::any_of(log_.begin(), log_.end(), [&](const QString& l) {
                return l.contains(c.logLine);
            })) << log_.join('\n').toStdString();
        }
    }
    // A composition's times count from its start: 1.0 s of the source is 0.5 s of [0.5, 1.5].
    EXPECT_FALSE(awaitTask(editor_.checkKeyframeAtTime(0.5, MediaAsset{movie, MediaTimeRange{0.5, 1.0}})));
    EXPECT_TRUE(awaitTask(editor_.checkKeyframeAtTime(0.0, MediaAsset{movie, MediaTimeRange{0.5, 1.0}})));
}

TEST_F(VistrelEditorTest, AFailedCopyKeepsTheShownMovie)
{
    loadPath(allIntra());
    const MediaAsset missing{QDir::temp().filePath("no-such-movie.mp4"), std::nullopt};
    const MediaAsset result = awaitTask(editor_.ensureKeyframesAtStartAndEnd(missing));
    EXPECT_EQ(result, missing);
    EXPECT_EQ(editor_.currentAsset()->path, allIntra());
    EXPECT_EQ(logged(QStringLiteral("Keyframe optimization completed")), 0);
    EXPECT_TRUE(std::any_of(log_.begin(), log_.end(),
                            [](const QString& l) { return l.contains("Keyframe optimization failed: "); }));
}

// Frame n of the fixture is grey 16 + 3n: the copy's first frame tells where the cut was made.
TEST_F(VistrelEditorTest, ATrimWhoseEndsAreNoKeyframesBecomesAnAlignedCopyCutWhereChosen)
{
    const auto firstGrey = [](const MediaAsset& asset) {
        FrameReader reader(asset.path);
        return qGray(reader.frameAt(0.0).pixel(32, 32));
    };
    loadPath(fixture("frame-index.mp4"));
    const std::optional<MediaAsset> opened = editor_.optimizedOriginalAsset();
    trim(0.5, 1.5);
    ASSERT_TRUE(editor_.currentTrimmedAsset().has_value());
    const MediaAsset first = *editor_.currentTrimmedAsset();
    EXPECT_FALSE(first.range.has_value()) << "a file of its own";
    EXPECT_EQ(editor_.currentAsset(), first);
    EXPECT_EQ(editor_.optimizedOriginalAsset(), opened) << "a trim's copy is not the opened movie's";
    const Frames frames = framesOf(first.path);
    ASSERT_EQ(frames.keys.size(), 30);
    EXPECT_TRUE(frames.keys.first());
    EXPECT_TRUE(frames.keys.last());
    EXPECT_NEAR(firstGrey(first), 16 + 3 * 15, 3);

    // 0.25 s of the trimmed movie is 0.75 s of the opened one (frame 23, the first shown from then).
    trim(0.25, 0.75);
    EXPECT_NEAR(firstGrey(*editor_.currentTrimmedAsset()), 16 + 3 * 23, 3);
    EXPECT_NEAR(editor_.videoEncoder()->sourceAsset()->duration(), 0.5, 0.05);
    EXPECT_FALSE(QFile::exists(first.path)) << "the replaced copy is removed";
}

TEST_F(VistrelEditorTest, AConfirmedTrimShowsItIsTrimmingUntilItsMovieIsShown)
{
    loadPath(fixture("frame-index.mp4"));
    QList<std::pair<bool, bool>> seen; // trimming, and whether the trimmed movie is shown
    QObject::connect(&editor_, &VistrelEditor::isTrimmingChanged,
                     [&] { seen << std::pair(editor_.isTrimming(), editor_.hasBeenTrimmed()); });
    EXPECT_FALSE(editor_.isTrimming());
    editor_.applyTrim(MediaTimeRange{0.5, 1.0});
    EXPECT_TRUE(editor_.isTrimming()) << "from the confirmation on";
    ASSERT_TRUE(processEventsUntil([&] { return !editor_.isTrimming(); }, 180000));
    EXPECT_EQ(seen, (QList<std::pair<bool, bool>>{{true, false}, {false, true}}));
    EXPECT_TRUE(editor_.currentTrimmedAsset().has_value());

    // A trim overtaken by a reset still ends.
    seen.clear();
    editor_.applyTrim(MediaTimeRange{0.25, 0.5});
    editor_.removeVideo();
    ASSERT_TRUE(processEventsUntil([&] { return !editor_.isTrimming(); }, 180000));
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(VistrelEditorTest, AThumbnailInsideTheTrimKeepsItsFrameAndOneOutsideMovesToATenthOfIt)
{
    struct Case {
        double timestamp;
        double expected;
        bool sameImages;
    };
    for (const Case c : {Case{0.2, 0.1, false}, Case{0.5, 0.0, true}, Case{1.5, 1.0, true}}) {
        SCOPED_TRACE(c.timestamp);
        load("h264.mp4");
        awaitTask(editor_.generateThumbnails(c.timestamp));
        ASSERT_TRUE(editor_.draft().thumbnail.has_value());
        const QByteArray before = editor_.draft().thumbnail->data;
        trim(0.5, 1.5);
        editor_.refreshThumbnailForTrim(MediaTimeRange{0.5, 1.0});
        // Thumbnails decode on the encoder's threads, slow on a loaded machine.
        ASSERT_TRUE(processEventsUntil([&] { return editor_.draft().thumbnail->timestamp == c.expected; }, 60000))
            << editor_.draft().thumbnail->timestamp;
        EXPECT_EQ(editor_.draft().thumbnail->data == before, c.sameImages);
    }
}

TEST_F(VistrelEditorTest, ThumbnailsComeFromTheShownMovieAndAFailureKeepsTheDraft)
{
    awaitTask(editor_.generateThumbnails(1.0));
    EXPECT_FALSE(editor_.draft().thumbnail.has_value()) << "no movie";

    load("solid-blue.mp4");
    awaitTask(editor_.generateThumbnails(0.5));
    ASSERT_TRUE(editor_.draft().thumbnail.has_value());
    const VistrelDraft::Thumbnail thumbnail = *editor_.draft().thumbnail;
    EXPECT_DOUBLE_EQ(thumbnail.timestamp, 0.5);
    EXPECT_FALSE(thumbnail.previewURL.has_value());
    const QImage small = QImage::fromData(thumbnail.data);
    EXPECT_EQ(small.size(), VistrelEditor::smallThumbnailSize);
    EXPECT_EQ(QImage::fromData(thumbnail.largeData).size(), VistrelEditor::largeThumbnailSize);
    EXPECT_GT(small.pixelColor(320, 200).blue(), 200);

    // The movie goes away under the editor.
    QFile::copy(fixture("solid-blue.mp4"), QDir::temp().filePath("vanishing.mp4"));
    awaitTask(editor_.loadVideoAndWait(QDir::temp().filePath("vanishing.mp4")));
    QFile::remove(QDir::temp().filePath("vanishing.mp4"));
    awaitTask(editor_.generateThumbnails(0.2));
    EXPECT_EQ(*editor_.draft().thumbnail, thumbnail);
    EXPECT_EQ(
        std::count_if(printed_.begin(), printed_.end(),
                      [](const QString& line) { return line.startsWith("Error generating thumbnails: "); }),
        1);
}

// The frame before the second keyframe (8.33 s) decodes every frame before it, so the first request
// mostly finishes after the second.
TEST_F(VistrelEditorTest, TheNewestThumbnailRequestStandsWhenAnOlderOneFinishesAfterIt)
{
    load("h264-10s.mp4");
    QCoro::Task<void> older = editor_.generateThumbnails(8.2);
    awaitTask(editor_.generateThumbnails(0.0));
    awaitTask(std::move(older));
    ASSERT_TRUE(editor_.draft().thumbnail.has_value());
    EXPECT_DOUBLE_EQ(editor_.draft().thumbnail->timestamp, 0.0);
}

TEST_F(VistrelEditorTest, ResetEmptiesTheEditorButKeepsTheSettings)
{
    load("h264-audio.mp4");
    editor_.setShouldPublish(true);
    editor_.videoEncoder()->setQualityPercentage(70);
    editor_.setDraft(VistrelDraft{.title = QStringLiteral("Dunes"), .tags = QStringLiteral("sand")});
    editor_.removeVideo();
    EXPECT_FALSE(editor_.currentAsset().has_value());
    EXPECT_FALSE(editor_.editorPlayer()->hasAsset());
    EXPECT_FALSE(editor_.canBeginTrimming());
    EXPECT_EQ(editor_.draft(), VistrelDraft{});
    EXPECT_TRUE(editor_.shouldPublish());
    EXPECT_DOUBLE_EQ(editor_.videoEncoder()->parameters()->compressionPercentage(), 70.0);
    EXPECT_TRUE(editor_.videoEncoder()->sourceAsset()->fileName().isEmpty());
    EXPECT_TRUE(editor_.sourceAsset().has_value()) << "kept until the next load";
}

TEST_F(VistrelEditorTest, CreateChecksTheDraftBeforeAnythingElse)
{
    using Case = CreateAndPublishError::Case;
    struct Row {
        const char* title;
        bool loaded;
        bool publish;
        Case expected;
    };
    const Row rows[] = {
        {"", true, false, Case::missingTitle},
        {"", false, false, Case::missingTitle},
        // Blanks are no title.
        {"   ", true, false, Case::missingTitle},
        {" \t", true, true, Case::missingTitle},
        {" Dunes ", false, false, Case::noVideoLoaded},
        {"Dunes", true, true, Case::missingCategory},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        if (row.loaded && !editor_.currentAsset()) {
            load("h264.mp4");
        } else if (!row.loaded) {
            editor_.removeVideo();
        }
        editor_.setShouldPublish(row.publish);
        editor_.setDraft(VistrelDraft{.title = QString::fromLatin1(row.title)});
        try {
            awaitTask(editor_.createVistrel());
            ADD_FAILURE() << "no error";
        } catch (const CreateAndPublishError& error) {
            EXPECT_EQ(error.errorCase(), row.expected) << error.localizedDescription().toStdString();
        }
        EXPECT_FALSE(editor_.exportState()->isCreate());
        EXPECT_FALSE(editor_.isCreating());
    }
    EXPECT_EQ(CreateAndPublishError::exportFailed("D").localizedDescription(),
              QStringLiteral("Export failed: D"));
}

TEST_F(VistrelEditorTest, AnEncodedMovieWithoutVideoOrUnreadableFailsAndKeepsTheDraft)
{
    QTemporaryDir folder;
    const QString soundOnly = folder.filePath("sound.mov");
    const QString broken = folder.filePath("broken.mov");
    ASSERT_TRUE(QFile::copy(fixture("audio-only.m4a"), soundOnly));
    ASSERT_TRUE(QFile::copy(fixture("corrupt.mp4"), broken));
    editor_.setDraft(VistrelDraft{.title = QStringLiteral("Kept")});
    // No movie is loaded either: the encoded movie's own fault is the one reported.
    try {
        awaitTask(editor_.makeVideoAsset(soundOnly));
        ADD_FAILURE() << "no error";
    } catch (const CreateAndPublishError& error) {
        EXPECT_EQ(error.localizedDescription(), "Export failed: No video track found in encoded video");
    }
    // A movie that cannot be read keeps the reader's error, not one of the create's own.
    try {
        awaitTask(editor_.makeVideoAsset(broken));
        ADD_FAILURE() << "no error";
    } catch (const CreateAndPublishError& error) {
        ADD_FAILURE() << "wrapped: " << error.localizedDescription().toStdString();
    } catch (const MediaError& error) {
        EXPECT_EQ(error.path(), broken);
    }
    EXPECT_FALSE(editor_.draft().asset.has_value());
    EXPECT_EQ(editor_.draft().title, "Kept");
    EXPECT_FALSE(editor_.lastEncodedInfo().has_value());
    EXPECT_EQ(sha256(broken), sha256(fixture("corrupt.mp4"))) << "left as it was";
}

TEST_F(VistrelEditorTest, ALocalCreateEncodesScramblesAndHandsOverTheDraft)
{
    load("h264-audio.mp4");
    editor_.setDraft(VistrelDraft{.title = QStringLiteral("  Test bars ")});
    std::optional<std::pair<VistrelDraft, bool>> created;
    editor_.setOnDidCreate([&](const VistrelDraft& draft, bool publish) -> QCoro::Task<void> {
        created = std::pair(draft, publish);
        co_return;
    });
    awaitTask(editor_.createVistrel());
    ASSERT_TRUE(created.has_value());
    EXPECT_FALSE(created->second);
    EXPECT_EQ(created->first.title, QStringLiteral("Test bars")) << "labelled without the blanks around it";
    ASSERT_TRUE(created->first.asset.has_value());
    const std::optional<VideoAsset> asset = created->first.asset->asset<VideoAsset>();
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->sourceChecksum(), sha256(fixture("h264-audio.mp4")));
    EXPECT_EQ(asset->checksum().size(), 64);
    EXPECT_NE(sha256(asset->url().toLocalFile()), asset->checksum()) << "scrambled on disk";
    EXPECT_EQ(asset->info().width, 640);
    EXPECT_EQ(asset->info().height, 360);
    EXPECT_EQ(editor_.lastEncodedInfo()->width, 640);
    EXPECT_FLOAT_EQ(editor_.exportState()->progress(), 1.0f);
    EXPECT_FALSE(editor_.exportState()->isExporting());
    EXPECT_TRUE(editor_.exportState()->isCreate());
    EXPECT_TRUE(printed_.contains(QStringLiteral("🔐 Video encrypted successfully")));
    EXPECT_TRUE(printed_.contains(QStringLiteral("  - Draft category: nil")));
    QFile::remove(asset->url().toLocalFile());
}

TEST_F(VistrelEditorTest, PublishingASmallMovieShowsTheResolutionAlertAndKeepsItLocal)
{
    readyToPublish(fixture("h264-720p.mp4"));
    std::optional<bool> published;
    editor_.setOnDidCreate([&](const VistrelDraft&, bool publish) -> QCoro::Task<void> {
        published = publish;
        co_return;
    });
    // A second create while the first runs changes nothing.
    editor_.createVistrel();
    ASSERT_TRUE(editor_.isCreating());
    awaitTask(editor_.createVistrel());
    EXPECT_EQ(logged(QStringLiteral("Create already in progress")), 1);
    // The encode and its quality score: two minutes alone, more beside a busy suite.
    ASSERT_TRUE(processEventsUntil([&] { return published.has_value(); }, 360000));
    EXPECT_FALSE(*published);
    ASSERT_EQ(dialogs_.warnings.size(), 1);
    EXPECT_EQ(dialogs_.warnings.first().first(), QStringLiteral("Resolution too low to publish"));
    EXPECT_TRUE(editor_.draft().thumbnail->largePreviewURL.has_value());
    EXPECT_FALSE(editor_.isCreating());
}

TEST_F(VistrelEditorTest, ASharpFlatClipOurEncoderMadeIsPublishedAndABlockyNoisyOneIsRefusedWithItsFigures)
{
    // Large text on flat colour at 0.2 Mbit/s compresses to far less than the encoder may spend; noise
    // in every pixel of every frame at 0.3 Mbit/s is blocky and takes all it may.
    const QString flat = made(QStringLiteral("flat-1080p.mp4"),
                              {"-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=30:duration=3", "-c:v",
                               "libx264", "-b:v", "200k", "-pix_fmt", "yuv420p", "-preset", "veryfast"});
    const QString noisy =
        made(QStringLiteral("noisy-1080p.mp4"),
             {"-f", "lavfi", "-i", "color=c=gray:size=1920x1080:rate=30:duration=3,noise=alls=100:allf=t+u",
              "-c:v", "libx264", "-b:v", "300k", "-pix_fmt", "yuv420p", "-preset", "veryfast"});
    struct Case {
        QString movie;
        bool published;
    };
    for (const Case& c : {Case{flat, true}, Case{noisy, false}}) {
        SCOPED_TRACE(c.movie.toStdString());
        dialogs_.warnings.clear();
        readyToPublish(c.movie);
        std::optional<bool> published;
        editor_.setOnDidCreate([&](const VistrelDraft&, bool publish) -> QCoro::Task<void> {
            published = publish;
            co_return;
        });
        editor_.createVistrel();
        ASSERT_TRUE(processEventsUntil([&] { return published.has_value(); }, 360000));
        EXPECT_EQ(*published, c.published);
        if (c.published) {
            EXPECT_TRUE(dialogs_.warnings.isEmpty()) << dialogs_.warnings.value(0).join(": ").toStdString();
            continue;
        }
        ASSERT_EQ(dialogs_.warnings.size(), 1);
        EXPECT_EQ(dialogs_.warnings[0][0], QStringLiteral("Video quality too low to publish"));
        EXPECT_TRUE(QRegularExpression(
                        QStringLiteral("^Your Vistrel was saved locally but could not be submitted\\. "
                                       "The quality of the encoded video is too low \\(score: \\d+/100\\): "
                                       "\\d+\\.\\d\\d bits per pixel-second against \\d+\\.\\d\\d needed "
                                       "for its motion\\. Try using a higher quality source\\.$"))
                        .match(dialogs_.warnings[0][1])
                        .hasMatch())
            << dialogs_.warnings[0][1].toStdString();
    }
}

TEST_F(VistrelEditorTest, TheNextLoadRemovesTheEncodedMovieAndClipsOfTheJobItReplaces)
{
    load("h264.mp4");
    awaitTask(editor_.generateThumbnails(0.5));
    VistrelDraft draft = editor_.draft();
    draft.title = QStringLiteral("Bars");
    editor_.setDraft(draft);
    awaitTask(editor_.createVistrel());
    ASSERT_TRUE(editor_.draft().asset.has_value());
    const QStringList files{
        editor_.draft().asset->asset<VideoAsset>()->url().toLocalFile(),
        awaitTask(editor_.generateThumbnailPreview(VistrelEditor::smallThumbnailSize, false))};
    for (const QString& file : files) {
        EXPECT_EQ(QFileInfo(file).absolutePath(), EncoderTemporaryFolder::path());
    }
    // A load that fails keeps the job on screen, and its files.
    awaitTask(editor_.loadVideoAndWait(fixture("corrupt.mp4")));
    EXPECT_TRUE(QFileInfo::exists(files[0]) && QFileInfo::exists(files[1]));
    awaitTask(editor_.loadVideoAndWait(fixture("h264-720p.mp4")));
    EXPECT_FALSE(QFileInfo::exists(files[0]));
    EXPECT_FALSE(QFileInfo::exists(files[1]));
}

TEST_F(VistrelEditorTest, APreviewNeedsAMovieThenAThumbnailAndWithoutThemTouchesNothing)
{
    using Case = CreateAndPublishError::Case;
    struct Row {
        bool loaded;
        bool thumbnail;
        Case expected;
    };
    // The movie is asked for first: a thumbnail without one still gives noVideoLoaded.
    for (const Row& row : {Row{false, true, Case::noVideoLoaded}, Row{true, false, Case::missingThumbnail}}) {
        SCOPED_TRACE(row.loaded);
        if (row.loaded) {
            load("h264.mp4");
        }
        VistrelDraft draft;
        if (row.thumbnail) {
            draft.thumbnail =
                VistrelDraft::Thumbnail{.data = "small", .largeData = "large", .timestamp = 0.5};
        }
        editor_.setDraft(draft);
        ThumbnailPreviewEncoder* encoder = editor_.thumbnailPreviewEncoder();
        int changes = 0;
        const auto count = [&changes] { ++changes; };
        const QList<QMetaObject::Connection> watched{
            QObject::connect(encoder, &ThumbnailPreviewEncoder::isEncodingChanged, count),
            QObject::connect(encoder, &ThumbnailPreviewEncoder::progressChanged, count),
            QObject::connect(encoder, &ThumbnailPreviewEncoder::errorChanged, count)};
        const QStringList files = QDir(EncoderTemporaryFolder::path()).entryList(QDir::Files);
        try {
            awaitTask(editor_.generateThumbnailPreview(VistrelEditor::smallThumbnailSize, false));
            ADD_FAILURE() << "no error";
        } catch (const CreateAndPublishError& error) {
            EXPECT_EQ(error.errorCase(), row.expected) << error.localizedDescription().toStdString();
        }
        for (const QMetaObject::Connection& connection : watched) {
            QObject::disconnect(connection);
        }
        EXPECT_EQ(changes, 0);
        EXPECT_FALSE(encoder->isEncoding());
        EXPECT_EQ(encoder->progress(), 0.0);
        EXPECT_FALSE(encoder->error().has_value());
        EXPECT_EQ(QDir(EncoderTemporaryFolder::path()).entryList(QDir::Files), files);
        EXPECT_TRUE(printed_.filter("thumbnail preview").isEmpty()) << printed_.join('\n').toStdString();
    }
}

TEST_F(VistrelEditorTest, EachPreviewIsANewFileAndAWindowNearTheEndMovesBack)
{
    loadPath(blueThenOrange());
    awaitTask(editor_.generateThumbnails(9.0));
    const QString first =
        awaitTask(editor_.generateThumbnailPreview(VistrelEditor::smallThumbnailSize, false));
    const QString second =
        awaitTask(editor_.generateThumbnailPreview(VistrelEditor::smallThumbnailSize, false));
    EXPECT_NE(first, second);
    const QRegularExpression name(
        "^thumbnail_preview_small_[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.mov$");
    for (const QString& clip : {first, second}) {
        SCOPED_TRACE(clip.toStdString());
        EXPECT_TRUE(name.match(QFileInfo(clip).fileName()).hasMatch());
        // At 9 s of a 10 s movie the 5 s window moves back to 5 to 10 s: orange all through.
        EXPECT_NEAR(MediaInfo::probe(clip).duration, 5.0, 0.1);
        EXPECT_EQ(timesNotShowing(clip, Shown::orange), QList<double>{});
    }
    EXPECT_EQ(printed_.count("✅ Small thumbnail preview generated"), 2);
    const QStringList progress = printed_.filter("🎬 Small thumbnail preview progress: ");
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), "🎬 Small thumbnail preview progress: 0%");
    EXPECT_TRUE(printed_.filter("100%").isEmpty()) << "the last frame's start is under the end";
}

TEST(VistrelEditorPreviewLines, NameTheSizeAndTruncateTheProgress)
{
    struct Row {
        bool large;
        EncodingEvent event;
        const char* line;
    };
    const EncodingFailure failure{QStringLiteral("ThumbnailPreviewEncoder"), -1,
                                  QStringLiteral("No video track found")};
    for (const Row& row : {
             Row{false, EncodingEvent::progressed(0.426), "🎬 Small thumbnail preview progress: 42%"},
             Row{true, EncodingEvent::progressed(0.999), "🎬 Large thumbnail preview progress: 99%"},
             Row{false, EncodingEvent::progressed(0), "🎬 Small thumbnail preview progress: 0%"},
             Row{true, EncodingEvent::failed(failure),
                 "❌ Large thumbnail preview generation failed: No video track found"},
             Row{false, EncodingEvent::completed(), "✅ Small thumbnail preview generated"},
         }) {
        EXPECT_EQ(VistrelEditor::previewEventLine(row.large, row.event), QString::fromUtf8(row.line));
    }
}

namespace {

class VistrelEditorExports : public TemporaryFolderTest {
protected:
    void SetUp() override
    {
        StandardOutput::setSink([this](const QString& line) { printed_ << line; });
    }
    void TearDown() override { StandardOutput::setSink({}); }

    // A 10 s movie, with the thumbnail at 9 s.
    void loadTenSeconds()
    {
        const QString movie = path("ten-seconds.mp4");
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                      "testsrc2=size=320x180:rate=30:duration=10", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                      "-preset", "veryfast", movie});
        ASSERT_TRUE(ffmpeg.waitForFinished(60000));
        ASSERT_EQ(ffmpeg.exitCode(), 0);
        awaitTask(editor_.loadVideoAndWait(movie));
        awaitTask(editor_.generateThumbnails(9.0));
        ASSERT_TRUE(editor_.draft().thumbnail.has_value());
    }

    QByteArray contents(const QString& file) const
    {
        QFile opened(file);
        EXPECT_TRUE(opened.open(QIODevice::ReadOnly)) << file.toStdString();
        return opened.readAll();
    }

    QString datedFolder() const
    {
        return path("out/vistrel_thumbnails_") + clock_.now().toLocalTime().toString("yyyy-MM-dd_HH-mm-ss");
    }

    DialogsDouble dialogs_;
    ManualClock clock_;
    VistrelEditor editor_{&dialogs_, true, clock_};
    QStringList printed_;
};

} // namespace

TEST_F(VistrelEditorExports, WithoutAMovieOrAThumbnailNothingIsAsked)
{
    awaitTask(editor_.exportThumbnails());
    awaitTask(editor_.exportThumbnailPreview());
    awaitTask(editor_.loadVideoAndWait(Fixtures::path(QStringLiteral("h264.mp4"))));
    awaitTask(editor_.exportThumbnails());
    awaitTask(editor_.exportThumbnailPreview());
    EXPECT_EQ(printed_.filter(QStringLiteral("🔍 No")),
              (QStringList{"🔍 No asset available for thumbnail export",
                           "🔍 No asset available for thumbnail preview export",
                           "🔍 No thumbnail timestamp available for export",
                           "🔍 No thumbnail timestamp available for preview export"}));
    EXPECT_TRUE(dialogs_.panels.isEmpty());
    EXPECT_TRUE(dialogs_.questions.isEmpty());
}

TEST_F(VistrelEditorExports, TheSummaryIsTenLinesWithoutAFinalLineFeed)
{
    const QDateTime generated(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    struct Case {
        double timestamp;
        const char* line;
    };
    for (const Case& c :
         {Case{3.0, "Thumbnail Timestamp: 3.0 seconds"}, Case{12.5, "Thumbnail Timestamp: 12.5 seconds"}}) {
        const QByteArray summary = VistrelEditor::exportSummary(c.timestamp, generated);
        EXPECT_EQ(summary, QByteArray("Vistrel Thumbnails Export\n"
                                      "Generated: 2026-03-04 05:06:07 +0000\n"
                                      "\n") +
                               c.line +
                               QByteArray("\n\nFiles:\n"
                                          "- thumbnail_small.heic: 640\xC3\x97"
                                          "400 HEIC image\n"
                                          "- thumbnail_large.heic: 1920\xC3\x97"
                                          "1200 HEIC image\n"
                                          "- preview_small.mov: 640\xC3\x97"
                                          "400 5-second HEVC video\n"
                                          "- preview_large.mov: 1920\xC3\x97"
                                          "1200 8-second HEVC video"));
    }
}

TEST_F(VistrelEditorExports, TheDatedFolderHoldsTheThumbnailsBothClipsAndTheSummary)
{
    loadTenSeconds();
    dialogs_.folder = path("out");
    awaitTask(editor_.exportThumbnails());
    const QString folder = datedFolder();
    ASSERT_EQ(dialogs_.shownFolders, QStringList{folder}) << printed_.join('\n').toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"info.txt", "preview_large.mov", "preview_small.mov", "thumbnail_large.heic",
                           "thumbnail_small.heic"}));
    EXPECT_EQ(contents(folder + "/thumbnail_small.heic"), editor_.draft().thumbnail->data);
    EXPECT_EQ(contents(folder + "/thumbnail_large.heic"), editor_.draft().thumbnail->largeData);
    EXPECT_EQ(contents(folder + "/info.txt"), VistrelEditor::exportSummary(9.0, clock_.now()));
    // The clips end at the movie's end: 5 to 10 s and 2 to 10 s.
    EXPECT_NEAR(MediaInfo::probe(folder + "/preview_small.mov").duration, 5.0, 0.1);
    EXPECT_NEAR(MediaInfo::probe(folder + "/preview_large.mov").duration, 8.0, 0.1);
    EXPECT_FLOAT_EQ(editor_.exportState()->progress(), 1.0f);
    EXPECT_FALSE(editor_.exportState()->error().has_value());
    EXPECT_TRUE(printed_.contains("✅ All thumbnails exported successfully to: " + folder));
}

TEST_F(VistrelEditorExports, AFailingLargeClipLeavesNoSummaryAndShowsNothing)
{
    loadTenSeconds();
    dialogs_.folder = path("out");
    // A folder where the large clip should go: the clip cannot take its name.
    ASSERT_TRUE(QDir().mkpath(datedFolder() + "/preview_large.mov/inside"));
    awaitTask(editor_.exportThumbnails());
    EXPECT_TRUE(QFile::exists(datedFolder() + "/preview_small.mov"));
    EXPECT_FALSE(QFile::exists(datedFolder() + "/info.txt"));
    EXPECT_FLOAT_EQ(editor_.exportState()->progress(), 0.75f);
    EXPECT_TRUE(editor_.exportState()->error().has_value());
    EXPECT_TRUE(dialogs_.shownFolders.isEmpty());
    EXPECT_EQ(printed_.filter("❌ Thumbnail export failed: ").size(), 1);
}

TEST_F(VistrelEditorExports, APreviewClipGoesWhereTheSavePanelSays)
{
    awaitTask(editor_.loadVideoAndWait(Fixtures::path(QStringLiteral("h264.mp4"))));
    awaitTask(editor_.generateThumbnails(0.5));
    dialogs_.answer = 2;
    awaitTask(editor_.exportThumbnailPreview());
    EXPECT_TRUE(dialogs_.panels.isEmpty()) << "cancelled in the size alert";

    dialogs_.answer = 0;
    dialogs_.saveFile = path("clip.mov");
    awaitTask(editor_.exportThumbnailPreview());
    ASSERT_EQ(dialogs_.questions.size(), 2);
    EXPECT_EQ(dialogs_.questions.last(),
              (QStringList{"Choose Preview Size", "Small (640×400)", "Large (1920×1200)", "Cancel"}));
    ASSERT_EQ(dialogs_.panels.size(), 1);
    EXPECT_EQ(dialogs_.panels.first(),
              (QStringList{"Export Thumbnail Preview", "Export a 5-second preview video at 640×400",
                           "thumbnail_preview_small.mov"}));
    EXPECT_TRUE(QFile::exists(path("clip.mov")));
    EXPECT_FLOAT_EQ(editor_.exportState()->progress(), 1.0f);
    EXPECT_TRUE(printed_.contains("✅ Thumbnail preview exported successfully"));
}

TEST_F(VistrelEditorTest, PreviewClipsOfATrimmedMovieShowOnlyTheKeptRange)
{
    struct Row {
        double start;
        double end;
        Shown kept;
    };
    // The later range shows what a clip cut from the file's own start, or against its whole length, would
    // miss.
    for (const Row& row : {Row{1, 4, Shown::blue}, Row{6, 9, Shown::orange}}) {
        SCOPED_TRACE(row.start);
        loadPath(blueThenOrange());
        trim(row.start, row.end);
        ASSERT_TRUE(editor_.currentTrimmedAsset()->isComposition());
        // 2.5 s into the trimmed movie. Both windows move back to fit the 3 s kept.
        awaitTask(editor_.generateThumbnails(2.5));
        ASSERT_TRUE(editor_.draft().thumbnail.has_value());
        QTemporaryDir out;
        dialogs_.folder = out.path();
        dialogs_.shownFolders.clear();
        awaitTask(editor_.exportThumbnails());
        ASSERT_EQ(dialogs_.shownFolders.size(), 1) << printed_.join('\n').toStdString();
        const QString folder = dialogs_.shownFolders.first();
        const QStringList clips{
            awaitTask(editor_.generateThumbnailPreview(VistrelEditor::smallThumbnailSize, false)),
            awaitTask(editor_.generateThumbnailPreview(VistrelEditor::largeThumbnailSize, true)),
            folder + "/preview_small.mov", folder + "/preview_large.mov"};
        for (const QString& clip : clips) {
            SCOPED_TRACE(clip.toStdString());
            EXPECT_NEAR(MediaInfo::probe(clip).duration, 3.0, 0.1);
            EXPECT_EQ(timesNotShowing(clip, row.kept), QList<double>{});
        }
    }
}

TEST_F(VistrelEditorTest, TheFolderExportsClipsKeepTheThumbnailTheyStartedWith)
{
    loadPath(blueThenOrange());
    // At 6 s of 10 the large window moves back to 2 to 10 s: orange from 3 s into the clip.
    awaitTask(editor_.generateThumbnails(6.0));
    ASSERT_TRUE(editor_.draft().thumbnail.has_value());
    QTemporaryDir out;
    dialogs_.folder = out.path();
    // A new thumbnail, at 0 s, while the small clip is made: the folder's other files are of 6 s.
    StandardOutput::setSink([this](const QString& line) {
        printed_ << line;
        if (line.startsWith(QStringLiteral("✅ Small preview video exported"))) {
            VistrelDraft draft = editor_.draft();
            draft.thumbnail->timestamp = 0;
            editor_.setDraft(draft);
        }
    });
    awaitTask(editor_.exportThumbnails());
    ASSERT_EQ(dialogs_.shownFolders.size(), 1) << printed_.join('\n').toStdString();
    const QString large = dialogs_.shownFolders.first() + "/preview_large.mov";
    EXPECT_NEAR(MediaInfo::probe(large).duration, 8.0, 0.1);
    EXPECT_EQ(timesNotShowing(large, Shown::orange, 3.25), QList<double>{});
}

TEST_F(VistrelEditorTest, ACreateShowsItsProgressThroughItsClipsUntilItHandsTheDraftOverOnce)
{
    readyToPublish(fixture("h264.mp4"));
    // The bar as the application's toast follows it.
    const ExportState* state = editor_.exportState();
    QList<float> shown;
    QObject::connect(state, &ExportState::changed, [&] {
        if (state->isExporting() && (shown.isEmpty() || shown.last() != state->progress())) {
            shown << state->progress();
        }
    });
    std::map<QString, std::pair<bool, float>> atLine;
    StandardOutput::setSink([&](const QString& line) {
        printed_ << line;
        atLine[line.section(QLatin1Char(':'), 0, 0)] = {state->isExporting(), state->progress()};
    });
    int handedOver = 0;
    std::pair<bool, float> atHandOver{true, 0};
    editor_.setOnDidCreate([&](const VistrelDraft&, bool) -> QCoro::Task<void> {
        ++handedOver;
        atHandOver = {state->isExporting(), state->progress()};
        co_return;
    });
    awaitTask(editor_.createVistrel());

    ASSERT_EQ(handedOver, 1);
    EXPECT_EQ(atHandOver, std::pair(false, 1.0f)) << "the bar ends just before the hand-over";
    const auto encoded = atLine.at(QStringLiteral("🔍 exportWithEncoder completed successfully"));
    const auto small = atLine.at(QStringLiteral("🎬 Small thumbnail preview generated at"));
    const auto large = atLine.at(QStringLiteral("🎬 Large thumbnail preview generated at"));
    EXPECT_TRUE(encoded.first && small.first && large.first) << "the bar stays while the clips are made";
    EXPECT_GT(encoded.second, 0.0f);
    EXPECT_LT(encoded.second, small.second);
    EXPECT_LT(small.second, large.second);
    EXPECT_LE(large.second, 1.0f);
    const qsizetype whileEncoding = std::count_if(
        shown.begin(), shown.end(), [&](float value) { return value > 0 && value < encoded.second; });
    EXPECT_GE(whileEncoding, 3) << "the encoding moves the bar as it goes";

    // The job is done: a second press makes nothing, until a new movie begins a new job.
    EXPECT_TRUE(editor_.hasBeenCreated());
    awaitTask(editor_.createVistrel());
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(logged(QStringLiteral("This vistrel was already created")), 1);
    load("h264-720p.mp4");
    EXPECT_FALSE(editor_.hasBeenCreated());
}

TEST_F(VistrelEditorTest, ACancelledCreateStopsLeavesNoFilesAndHandsNothingOver)
{
    // Cancelled while it encodes, and while it makes its clips.
    const char* const phases[] = {"🔍 Encoding progress: 0%", "🎬 Small thumbnail preview progress"};
    readyToPublish(fixture("h264.mp4"));
    int handedOver = 0;
    editor_.setOnDidCreate([&](const VistrelDraft&, bool) -> QCoro::Task<void> {
        ++handedOver;
        co_return;
    });
    const QDir temporary(EncoderTemporaryFolder::path());
    for (const char* phase : phases) {
        SCOPED_TRACE(phase);
        const QStringList filesBefore = temporary.entryList(QDir::Files);
        const QString at = QString::fromUtf8(phase);
        bool cancelled = false;
        StandardOutput::setSink([&](const QString& line) {
            printed_ << line;
            if (!cancelled && line.startsWith(at)) {
                cancelled = true;
                QTimer::singleShot(0, &editor_, [&] { editor_.cancelCreate(); });
            }
        });
        awaitTask(editor_.createVistrel());
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(handedOver, 0);
        EXPECT_FALSE(editor_.isCreating());
        EXPECT_FALSE(editor_.hasBeenCreated());
        EXPECT_FALSE(editor_.exportState()->isExporting());
        EXPECT_EQ(editor_.exportState()->error(), QStringLiteral("Create cancelled"));
        EXPECT_FALSE(editor_.draft().asset.has_value());
        EXPECT_FALSE(editor_.draft().thumbnail->previewURL.has_value());
        EXPECT_EQ(temporary.entryList(QDir::Files), filesBefore);
    }
    EXPECT_EQ(logged(QStringLiteral("Create cancelled")), 2);

    // A cancelled job can still be created.
    StandardOutput::setSink([this](const QString& line) { printed_ << line; });
    awaitTask(editor_.createVistrel());
    EXPECT_EQ(handedOver, 1);
    EXPECT_FALSE(editor_.exportState()->error().has_value());
}
