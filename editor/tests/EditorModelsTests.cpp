#include "EditorAssetViewModel.h"
#include "EditorInspectorModel.h"
#include "QualitySettingsModel.h"
#include "SourceDetailsModel.h"
#include "VistrelEditor.h"

#include "AwaitTask.h"
#include "EventWait.h"
#include "Fixtures.h"
#include "TemporaryFolderTest.h"

#include <QFile>
#include <QUrl>
#include <cmath>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

void PrintTo(const SourceDetailsModel::Row& row, std::ostream* out)
{
    *out << row.icon.toStdString() << " | " << row.source.toStdString() << " | " << row.target.toStdString();
}

TEST(SourceDetailsModel, TextsOfTheSourceAndTargetCells)
{
    struct Bitrate {
        double bitrate;
        qint64 fileSize;
        double duration;
        const char* expected;
    };
    for (const Bitrate& c : {Bitrate{0, 1'000'000, 8, "1.0 Mbps"}, Bitrate{0, 5'000'000, 0, "Unknown"},
                             Bitrate{12'345'678, 0, 0, "12.3 Mbps"}}) {
        EXPECT_EQ(SourceDetailsModel::sourceBitrateText(c.bitrate, c.fileSize, c.duration),
                  QLatin1String(c.expected));
    }
    EXPECT_EQ(SourceDetailsModel::megabitsText(0), QStringLiteral("0.0 Mbps"));
    EXPECT_EQ(SourceDetailsModel::frameRateText(29.97), QStringLiteral("30.0 fps"));
    EXPECT_EQ(SourceDetailsModel::frameRateText(23.976), QStringLiteral("24.0 fps"));
    EXPECT_EQ(SourceDetailsModel::sizeText(1920, 1080), QString::fromUtf8("1920×1080"));

    struct Duration {
        double seconds;
        const char* expected;
    };
    for (const Duration& c :
         {Duration{59.9, "0:59"}, Duration{60, "1:00"}, Duration{3661, "61:01"}, Duration{4500, "75:00"},
          Duration{12.5, "0:12"}, Duration{std::numeric_limits<double>::quiet_NaN(), "0:00"},
          Duration{std::numeric_limits<double>::infinity(), "0:00"}}) {
        EXPECT_EQ(SourceDetailsModel::formatDuration(c.seconds), QLatin1String(c.expected)) << c.seconds;
    }

    struct Audio {
        bool hasAudio;
        bool include;
        const char* expected;
    };
    for (const Audio& c : {Audio{true, true, "Audio"}, Audio{true, false, "Muted"},
                           Audio{false, true, "No Audio"}, Audio{false, false, "No Audio"}}) {
        EXPECT_EQ(SourceDetailsModel::targetAudioText(c.hasAudio, c.include), QLatin1String(c.expected));
    }
}

TEST(SourceDetailsModel, RowsFollowTheAnalysisAndTheTrim)
{
    VistrelEditor editor(nullptr, true);
    SourceDetailsModel model;
    model.setEditor(&editor);
    ASSERT_EQ(model.detailRows().size(), 6);
    EXPECT_EQ(model.detailRows().at(0).source, QString::fromUtf8("0×0"));
    EXPECT_EQ(model.detailRows().at(3).source, QStringLiteral("Unknown"));
    EXPECT_EQ(model.detailRows().at(3).target, QStringLiteral("HEVC"));

    // The movie ends on a frame that is no keyframe: its aligned copy replaces it once made, so the trim
    // waits for that as a user's would.
    QSignalSpy aligned(&editor, &VistrelEditor::keyframeAlignmentFinished);
    awaitTask(editor.loadVideoAndWait(Fixtures::path(QStringLiteral("h264-audio.mp4"))));
    ASSERT_TRUE(processEventsUntil([&] { return aligned.count() > 0; }, 180000));
    awaitTask(editor.buildTrimmedAsset(MediaTimeRange{0, 1.25}));
    // The trimmed movie is shown once the player has it.
    ASSERT_TRUE(processEventsUntil([&] { return editor.canBeginTrimming() && editor.hasBeenTrimmed(); }, 60000));
    model.setIncludeAudio(false);
    const QList<SourceDetailsModel::Row> rows = model.detailRows();
    EXPECT_EQ(rows.at(0).source, QString::fromUtf8("640×360"));
    EXPECT_EQ(rows.at(1).source, QStringLiteral("30.0 fps"));
    EXPECT_EQ(rows.at(4), (SourceDetailsModel::Row{"speaker.wave.2", "Audio", "Muted"}));
    EXPECT_EQ(rows.at(5), (SourceDetailsModel::Row{"clock", "0:02", "0:01"}));
}

TEST(QualitySettingsModel, TheLimitDependsOnPassthroughAtFullQualityAndCountsOnlyWhilePublishing)
{
    struct Limit {
        bool passthrough;
        double quality;
        qint64 expected;
    };
    for (const Limit& c :
         {Limit{true, 100, 800'000'000}, Limit{true, 99.9, 400'000'000}, Limit{false, 100, 400'000'000},
          Limit{true, std::numeric_limits<double>::quiet_NaN(), 400'000'000}}) {
        EXPECT_EQ(VistrelEditor::fileSizeLimit(c.passthrough, c.quality), c.expected) << c.quality;
    }
    struct Over {
        bool publish;
        qint64 estimate;
        qint64 limit;
        bool over;
    };
    for (const Over& c :
         {Over{true, 500'000'000, 800'000'000, false}, Over{true, 500'000'000, 400'000'000, true},
          Over{false, 500'000'000, 400'000'000, false}, Over{true, 400'000'000, 400'000'000, false},
          Over{true, 800'000'000, 800'000'000, false}}) {
        EXPECT_EQ(QualitySettingsModel::isOverLimit(c.publish, c.estimate, c.limit), c.over) << c.estimate;
    }
}

TEST(QualitySettingsModel, TheSliderSetsTheEncodersQualityInFivesFrom50To100)
{
    VistrelEditor editor(nullptr, true);
    QualitySettingsModel model;
    model.setEditor(&editor);
    struct Step {
        double dragged;
        double stored;
    };
    for (const Step& c :
         {Step{47, 50}, Step{52.4, 50}, Step{53, 55}, Step{87.6, 90}, Step{100, 100}, Step{104, 100}}) {
        model.setQuality(c.dragged);
        EXPECT_DOUBLE_EQ(editor.videoEncoder()->parameters()->compressionPercentage(), c.stored) << c.dragged;
        EXPECT_DOUBLE_EQ(model.quality(), c.stored);
    }
    EXPECT_EQ(model.qualityText(), QStringLiteral("100%"));
    EXPECT_FALSE(model.showsSizes()) << "before any analysis";
}

TEST(EditorInspectorModel, CreateIsOffUntilTheDraftPassesItsChecks)
{
    using Inputs = EditorInspectorModel::CreateInputs;
    const Inputs local{.hasVideo = true, .title = QStringLiteral("Dunes"), .fileSizeLimit = 400'000'000};
    Inputs publish = local;
    publish.shouldPublish = true;
    publish.hasCategory = true;
    publish.hasThumbnail = true;
    publish.tags = QStringLiteral("sand,dunes");
    struct Case {
        const char* label;
        Inputs inputs;
        bool disabled;
    };
    const auto with = [](Inputs inputs, auto change) {
        change(inputs);
        return inputs;
    };
    const Case cases[] = {
        {"local", local, false},
        {"a title of three spaces", with(local, [](Inputs& i) { i.title = QStringLiteral("   "); }), true},
        {"a title of blanks and a line break",
         with(publish, [](Inputs& i) { i.title = QStringLiteral(" \t\n "); }), true},
        {"a title with spaces around it", with(local, [](Inputs& i) { i.title = QStringLiteral(" Dunes "); }),
         false},
        {"no title", with(local, [](Inputs& i) { i.title.clear(); }), true},
        {"no video", with(local, [](Inputs& i) { i.hasVideo = false; }), true},
        {"exporting", with(local, [](Inputs& i) { i.isExporting = true; }), true},
        {"creating", with(local, [](Inputs& i) { i.isCreating = true; }), true},
        {"local, over the limit", with(local, [](Inputs& i) { i.estimatedFileSize = 900'000'000; }), false},
        {"publish", publish, false},
        {"publish, no category", with(publish, [](Inputs& i) { i.hasCategory = false; }), true},
        {"publish, no thumbnail", with(publish, [](Inputs& i) { i.hasThumbnail = false; }), true},
        {"publish, middle tag a space",
         with(publish, [](Inputs& i) { i.tags = QStringLiteral("sand, ,dunes"); }), false},
        {"publish, one tag", with(publish, [](Inputs& i) { i.tags = QStringLiteral("sand"); }), true},
        {"publish, six tags", with(publish, [](Inputs& i) { i.tags = QStringLiteral("aa,bb,cc,dd,ee,ff"); }),
         true},
        {"publish, at the limit", with(publish, [](Inputs& i) { i.estimatedFileSize = 400'000'000; }), false},
        {"publish, over the limit", with(publish, [](Inputs& i) { i.estimatedFileSize = 400'999'999; }),
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditorInspectorModel::isCreateDisabled(c.inputs), c.disabled) << c.label;
    }
    EXPECT_EQ(
        EditorInspectorModel::sizeWarningText(true, 400'999'999, 400'000'000),
        QStringLiteral("Estimated file size (400 MB) exceeds the 400 MB limit. Try lowering the quality or "
                       "trimming the video."));
    EXPECT_TRUE(EditorInspectorModel::sizeWarningText(true, 400'000'000, 400'000'000).isEmpty());
    EXPECT_TRUE(EditorInspectorModel::sizeWarningText(false, 900'000'000, 400'000'000).isEmpty());
}

TEST(EditorInspectorModel, FieldsStoreTheDraftByThePublishingRules)
{
    VistrelEditor editor(nullptr, true);
    EditorInspectorModel model;
    model.setEditor(&editor);

    model.setTags(QStringLiteral("nature abstract calm"));
    EXPECT_EQ(editor.draft().tags, QStringLiteral("nature,abstract,calm"));
    model.setTags(QStringLiteral("Calm,calm,calm"));
    EXPECT_EQ(editor.draft().tags, QStringLiteral("Calm,calm"));

    const QString composed = QString::fromUtf8("caf\u00e9");
    const QString decomposed = QString::fromUtf8("cafe\u0301");
    const QString emoji = QString::fromUtf8("\U0001F3D4\uFE0F");
    struct Cut {
        QString unit;
        int repeats;
        int limit;
    };
    for (const Cut& c : {Cut{composed, 30, 100}, Cut{decomposed, 30, 100}, Cut{emoji, 150, 100}}) {
        model.setDetails(c.unit.repeated(c.repeats));
        model.setLinkTitle(c.unit.repeated(c.repeats));
        const QString expectedDetails =
            c.unit.size() == emoji.size() ? emoji.repeated(100) : c.unit.repeated(25);
        EXPECT_EQ(editor.draft().details, expectedDetails) << c.unit.toStdString();
        EXPECT_EQ(editor.draft().linkTitle,
                  c.unit.size() == emoji.size() ? emoji.repeated(20) : c.unit.repeated(5));
    }

    struct Link {
        const char* typed;
        const char* stored;
    };
    for (const Link& c :
         {Link{"example.com/art", "https://example.com/art"},
          Link{"http://example.com/?next=http://b.org", "https://example.com/?next=http://b.org"},
          Link{"ftp://example.com", ""}, Link{"", ""}}) {
        model.setLinkURL(QString::fromLatin1(c.typed));
        EXPECT_EQ(editor.draft().linkURL, QLatin1String(c.stored)) << c.typed;
    }

    EXPECT_EQ(model.categories().size(), 12);
    EXPECT_EQ(model.categories().first().toMap().value("id"), QStringLiteral("abstract"));
    model.setCategory(QStringLiteral("sci-fi"));
    EXPECT_EQ(editor.draft().category, VistrelCategory::scifi);
    EXPECT_EQ(model.categoryTitle(), QStringLiteral("Sci-Fi"));
    EXPECT_EQ(model.categorySymbol(), QStringLiteral("gyroscope"));
    model.setCategory(QString());
    EXPECT_FALSE(editor.draft().category.has_value());

    EXPECT_EQ(model.createTitle(), QStringLiteral("Create"));
    editor.setShouldPublish(true);
    EXPECT_EQ(model.createTitle(), QStringLiteral("Create & Submit"));
}

// The 3-second default comes with a newly loaded movie; a trim keeps the thumbnail the user picked.
TEST(EditorInspectorModel, ANewMovieGetsTheFrameAtThreeSecondsAndATrimKeepsThePick)
{
    VistrelEditor editor(nullptr, true);
    EditorInspectorModel model;
    model.setEditor(&editor);
    awaitTask(editor.loadVideoAndWait(Fixtures::path(QStringLiteral("h264-720p.mp4"))));
    // Thumbnails decode on the encoder's threads, slow on a loaded machine.
    ASSERT_TRUE(processEventsUntil([&] { return editor.draft().thumbnail.has_value(); }, 60000));
    EXPECT_DOUBLE_EQ(editor.draft().thumbnail->timestamp, 3.0);
    EXPECT_FALSE(model.thumbnailSource().isEmpty());

    awaitTask(editor.generateThumbnails(1.0));
    awaitTask(editor.buildTrimmedAsset(MediaTimeRange{0.5, 2.0}));
    editor.refreshThumbnailForTrim(MediaTimeRange{0.5, 2.0});
    // Longer than the default's delay: a late default would have landed by now.
    awaitTask(editor.refreshThumbnails(editor.draft().thumbnail->timestamp));
    EXPECT_DOUBLE_EQ(editor.draft().thumbnail->timestamp, 0.5);
}

class EditorDrops : public TemporaryFolderTest {};

TEST_F(EditorDrops, OnlyTheFirstLocalMovieOfADropLoads)
{
    const QString movie = Fixtures::path(QStringLiteral("h264.mp4"));
    const QString second = Fixtures::path(QStringLiteral("solid-red.mp4"));
    const QString image = Fixtures::path(QStringLiteral("still.png"));
    const QString text = writeFile("notes.txt", "not a movie");
    // A movie's content under a text name, and a text file named like a movie.
    const QString renamed = path("clip.txt");
    ASSERT_TRUE(QFile::copy(movie, renamed));
    const QString fake = writeFile("fake.mp4", "plain text");
    const auto local = [](const QString& file) { return QUrl::fromLocalFile(file); };
    struct Case {
        const char* label;
        QList<QUrl> urls;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"two movies", {local(movie), local(second)}, movie},
        {"an image, then a movie", {local(image), local(second)}, second},
        {"an image", {local(image)}, std::nullopt},
        {"a text file", {local(text)}, std::nullopt},
        {"a remote movie", {QUrl(QStringLiteral("https://example.com/movie.mp4"))}, std::nullopt},
        {"a folder", {local(path(""))}, std::nullopt},
        {"a missing file", {local(path("gone.mp4"))}, std::nullopt},
        {"text named like a movie", {local(fake)}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditorAssetViewModel::droppedMovie(c.urls), c.expected) << c.label;
    }
    EXPECT_TRUE(EditorAssetViewModel::droppedMovie({local(renamed)}).has_value()) << "judged by content too";
}
