#include "AppEditorDialogs.h"
#include "AwaitTask.h"
#include "BrowserRoute.h"
#include "DeepLink.h"
#include "EventWait.h"
#include "FileDialogInput.h"
#include "Fixtures.h"
#include "ItemAtRest.h"
#include "Library.h"
#include "MediaInfo.h"
#include "QuickItemSearch.h"
#include "Router.h"
#include "ShellServicesTest.h"
#include "SourceDetailsModel.h"
#include "StandardOutput.h"
#include "SubmissionRecord.h"
#include "TrimmingController.h"
#include "Vistrel.h"
#include "VistrelEditor.h"
#include "VistrelWindowController.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The first shown text under `root` that begins with `prefix`.
QQuickItem* findVisibleTextStartingWith(QQuickItem* root, const QString& prefix)
{
    if (root->isVisible() && root->width() > 0 && root->property("text").toString().startsWith(prefix)) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findVisibleTextStartingWith(child, prefix)) {
            return found;
        }
    }
    return nullptr;
}

// The editor page in the application's window, used as a person would: the mouse and the keyboard.
class EditorWindowTest : public ShellServicesTest {
protected:
    EditorWindowTest()
    {
        // The editor's panels and alerts are the window's own.
        AppServices::Dependencies made = dependencies();
        made.editorDialogs = &AppEditorDialogs::shared();
        services_ = std::make_unique<AppServices>(made);
        delegate().applicationWillFinishLaunching();
        delegate().applicationDidFinishLaunching();
    }

    VistrelWindow& window() { return *delegate_->windowController()->window(); }
    VistrelEditor& editor() { return services().vistrelEditor(); }

    // The visible item named `name`, once it is there.
    QQuickItem* waitForItem(const QString& name)
    {
        QQuickItem* found = nullptr;
        processEventsUntil([&] { return (found = findVisibleItem(window().contentItem(), name)) != nullptr; },
                           30000);
        return found;
    }

    QPoint centreOf(const QQuickItem& item) const
    {
        return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint();
    }

    // Clicks `name` once it stands still; an item that takes the keys when pressed (a text field) is then
    // waited for to have them.
    void click(const QString& name)
    {
        QQuickItem* target = waitForItem(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        ASSERT_TRUE(waitUntilAtRest(window(), *target)) << name.toStdString();
        QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(*target));
        if (target->property("activeFocusOnPress").toBool()) {
            ASSERT_TRUE(processEventsUntil([&] { return target->hasActiveFocus(); })) << name.toStdString();
        }
    }

    // Switches publishing on and waits, as a person would, for the fields to finish sliding in.
    void switchPublishingOn()
    {
        click(QStringLiteral("publishSwitch"));
        QQuickItem* block = waitForItem(QStringLiteral("metadataBlock"));
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(processEventsUntil([&] { return block->property("presence").toReal() == 1.0; }));
    }

    void type(const QString& text)
    {
        for (const QChar c : text) {
            QTest::keyClick(&window(), c.toLatin1());
        }
    }

    // Puts `fixture` in the home folder, where the chooser opens, as `name`.
    QString putInHome(const QString& fixture, const QString& name)
    {
        const QString movie = QDir::home().filePath(name);
        EXPECT_TRUE(QFile::copy(fixture, movie));
        return movie;
    }

    // Makes `name` in the home folder with ffmpeg from `arguments` (the inputs and the encoding).
    QString makeInHome(const QString& name, const QStringList& arguments)
    {
        const QString movie = QDir::home().filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{"-nostdin", "-v", "error"} + arguments + QStringList{movie});
        EXPECT_TRUE(ffmpeg.waitForFinished(240000));
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        return movie;
    }

    // Clicks `opener`, clicks `name` in the "Select Video File" chooser and then its Open button, and waits
    // for the movie, its thumbnail and the player; `chooserShot`: the chooser with `name` highlighted.
    void chooseWithBrowse(const QString& opener, const QString& name, const QString& chooserShot = {})
    {
        click(opener);
        QFileDialog* chooser = nullptr;
        ASSERT_TRUE(processEventsUntil(
            [&] { return (chooser = shownFileDialog(QStringLiteral("Select Video File"))) != nullptr; }));
        ASSERT_TRUE(activateFileDialog(*chooser));
        // The list the dialog shows, once it has read the folder.
        QAbstractItemView* list = nullptr;
        QModelIndex entry;
        ASSERT_TRUE(processEventsUntil(
            [&] {
                // The detailed list or the icons, whichever shows.
                for (const char* viewName : {"treeView", "listView"}) {
                    auto* view = chooser->findChild<QAbstractItemView*>(QLatin1String(viewName));
                    if (view && view->isVisible() && view->rootIndex().isValid()) {
                        const QModelIndexList found =
                            view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                                                 Qt::DisplayRole, name, 1, Qt::MatchExactly);
                        if (!found.isEmpty()) {
                            list = view;
                            entry = found.first();
                        }
                    }
                }
                return entry.isValid();
            },
            30000));
        list->scrollTo(entry);
        // The list lays its rows out a turn after they arrive.
        ASSERT_TRUE(processEventsUntil([&] { return list->visualRect(entry).isValid(); }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
        ASSERT_TRUE(list->selectionModel()->isSelected(entry));
        if (!chooserShot.isEmpty()) {
            QTest::qWait(300);
            QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
            chooser->grab().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/%1.png").arg(chooserShot));
        }
        QPushButton* open = chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(processEventsUntil([&] { return open->isEnabled(); }));
        QTest::mouseClick(open, Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil(
            [&] {
                return editor().hasVideo() && editor().sourceAsset() &&
                       editor().sourceAsset()->path.endsWith(QLatin1Char('/') + name) &&
                       editor().draft().thumbnail.has_value() &&
                       findVisibleItem(window().contentItem(), QStringLiteral("playerInset"));
            },
            60000));
    }

    // What Create is judged by, for the message of a wait for it that ran out.
    std::string createInputs()
    {
        const VistrelDraft& draft = editor().draft();
        return QStringLiteral("title \"%1\", tags \"%2\", category %3, thumbnail %4, publishing %5, "
                              "creating %6, created %7, exporting %8, estimated size %9")
            .arg(draft.title, draft.tags)
            .arg(draft.category.has_value())
            .arg(draft.thumbnail.has_value())
            .arg(editor().shouldPublish())
            .arg(editor().isCreating())
            .arg(editor().hasBeenCreated())
            .arg(editor().exportState()->isExporting())
            .arg(editor().videoEncoder()->outputInfo()->estimatedFileSize())
            .toStdString();
    }

    // Types the title over the last one, switches publishing on, types the tags, picks Landscape and
    // clicks Create once it is enabled; `shot`: the screenshot before the click.
    void createForPublishing(const QString& title, const QString& tags, const QString& shot = {})
    {
        click(QStringLiteral("titleField"));
        QTest::keyClick(&window(), Qt::Key_A, Qt::ControlModifier);
        type(title);
        EXPECT_EQ(editor().draft().title, title);
        if (!editor().shouldPublish()) {
            switchPublishingOn();
        }
        click(QStringLiteral("tagsField"));
        type(tags);
        click(QStringLiteral("categoryMenuButton"));
        click(QStringLiteral("category:landscape"));
        QQuickItem* create = waitForItem(QStringLiteral("createButton"));
        ASSERT_NE(create, nullptr);
        // The size estimate and the thumbnail come from the encoder's threads, slow on a loaded machine.
        ASSERT_TRUE(processEventsUntil([&] { return create->isEnabled(); }, 60000)) << createInputs();
        if (!shot.isEmpty()) {
            save(shot);
        }
        QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(*create));
    }

    // Drags from `from` to `to` in small steps, as a hand would.
    void drag(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(&window(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step) {
            QTest::mouseMove(&window(), from + (to - from) * step / 8);
        }
        QTest::mouseRelease(&window(), Qt::LeftButton, {}, to);
    }

    // The player in the window shows frames, its time runs, and Trim is enabled.
    void expectThePlayerPlays()
    {
        QQuickItem* inset = waitForItem(QStringLiteral("playerInset"));
        ASSERT_NE(inset, nullptr);
        const QRect shown = inset->mapRectToScene(QRectF(0, 0, inset->width(), inset->height())).toRect();
        EXPECT_TRUE(processEventsUntil(
            [&] {
                const QImage image = window().grabWindow().copy(shown);
                // The fixture's colour bars: most of the picture is far from black.
                int lit = 0;
                for (int x = 4; x < image.width(); x += image.width() / 16) {
                    lit += qGray(image.pixel(x, image.height() / 3)) > 60;
                }
                return lit >= 8;
            },
            60000))
            << "the player stays black";
        const double first = editor().currentTime();
        EXPECT_TRUE(processEventsUntil([&] { return std::abs(editor().currentTime() - first) > 0.2; }, 60000))
            << "the time stands at " << first;
        EXPECT_TRUE(processEventsUntil([&] { return editor().canBeginTrimming(); }, 60000));
        QQuickItem* trim = waitForItem(QStringLiteral("trim"));
        ASSERT_NE(trim, nullptr);
        EXPECT_TRUE(trim->isEnabled());
    }

    void save(const QString& name)
    {
        QTest::qWait(300);
        QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
        window().grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/%1.png").arg(name));
    }
};

} // namespace

TEST_F(EditorWindowTest, AMovieChosenWithBrowseIsSetUpByMouseAndKeysForPublishing)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    // The chooser opens on the home folder, where the movie is.
    const QString movie =
        putInHome(Fixtures::path(QStringLiteral("h264-audio.mp4")), QStringLiteral("harbour.mp4"));
    delegate_->open(DeepLink::fromRoute(QStringLiteral("editor")));

    chooseWithBrowse(QStringLiteral("browseForVideo"), QStringLiteral("harbour.mp4"),
                     QStringLiteral("editor-window-chooser"));
    ASSERT_TRUE(editor().sourceAsset());
    EXPECT_EQ(editor().sourceAsset()->path, movie);
    expectThePlayerPlays();
    save(QStringLiteral("editor-window-loaded"));

    // The titlebar's tools: the sound is left out and put back.
    ASSERT_TRUE(editor().videoEncoder()->parameters()->includeAudio());
    click(QStringLiteral("mute-on"));
    EXPECT_TRUE(processEventsUntil([&] { return !editor().videoEncoder()->parameters()->includeAudio(); }));
    click(QStringLiteral("mute-off"));
    EXPECT_TRUE(processEventsUntil([&] { return editor().videoEncoder()->parameters()->includeAudio(); }));
    // The toolbar's Browse opens the chooser again; Escape leaves the movie loaded.
    click(QStringLiteral("browse"));
    QFileDialog* chooser = nullptr;
    ASSERT_TRUE(processEventsUntil(
        [&] { return (chooser = shownFileDialog(QStringLiteral("Select Video File"))) != nullptr; }));
    ASSERT_TRUE(activateFileDialog(*chooser));
    // To the chooser's window, which hands it to its focused field, as the window system does.
    QTest::keyClick(chooser->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([&] { return !shownFileDialog(QStringLiteral("Select Video File")); }));
    EXPECT_EQ(editor().sourceAsset()->path, movie);

    // The quality slider dragged to its left end, then clicked in the middle: fives, through the encoder.
    QQuickItem* slider = waitForItem(QStringLiteral("qualitySlider"));
    ASSERT_NE(slider, nullptr);
    const QPoint right = slider->mapToScene(QPointF(slider->width() - 6, slider->height() / 2)).toPoint();
    const QPoint left = slider->mapToScene(QPointF(2, slider->height() / 2)).toPoint();
    QTest::mousePress(&window(), Qt::LeftButton, {}, right);
    QTest::mouseMove(&window(), (right + left) / 2);
    QTest::mouseMove(&window(), left);
    QTest::mouseRelease(&window(), Qt::LeftButton, {}, left);
    EXPECT_DOUBLE_EQ(editor().videoEncoder()->parameters()->compressionPercentage(), 50.0);
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(*slider));
    EXPECT_DOUBLE_EQ(editor().videoEncoder()->parameters()->compressionPercentage(), 75.0);

    // Hovering the thumbnail shows "Set Thumbnail"; a click takes the frame on screen (encoded on the
    // encoder's threads, slow on a loaded machine).
    QQuickItem* area = waitForItem(QStringLiteral("thumbnailArea"));
    ASSERT_NE(area, nullptr);
    QTest::mouseMove(&window(), area->mapToScene(QPointF(area->width() / 2, area->height() / 3)).toPoint());
    editor().editorPlayer()->player()->pause();
    QQuickItem* setThumbnail = findItem(window().contentItem(), QStringLiteral("setThumbnail"));
    ASSERT_NE(setThumbnail, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return setThumbnail->opacity() == 1.0; }));
    const double shown = editor().currentTime();
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(*setThumbnail));
    EXPECT_TRUE(processEventsUntil(
        [&] { return std::abs(editor().draft().thumbnail->timestamp - shown) < 0.05; }, 60000))
        << editor().draft().thumbnail->timestamp << " shown " << shown;

    click(QStringLiteral("titleField"));
    type(QStringLiteral("Harbour at dusk"));
    EXPECT_EQ(editor().draft().title, QStringLiteral("Harbour at dusk"));
    QQuickItem* create = waitForItem(QStringLiteral("createButton"));
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->isEnabled());

    switchPublishingOn();
    EXPECT_TRUE(editor().shouldPublish());
    EXPECT_FALSE(create->isEnabled()) << "no category, no tags";
    click(QStringLiteral("tagsField"));
    type(QStringLiteral("sea waves,calm"));
    EXPECT_EQ(editor().draft().tags, QStringLiteral("sea,waves,calm"));

    // 150 characters pasted into the description keep their first 100.
    QGuiApplication::clipboard()->setText(QString(150, QLatin1Char('x')));
    click(QStringLiteral("descriptionField"));
    QTest::keyClick(&window(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(processEventsUntil([&] { return editor().draft().details.size() == 100; }))
        << editor().draft().details.size();

    click(QStringLiteral("categoryMenuButton"));
    ASSERT_NE(waitForItem(QStringLiteral("category:landscape")), nullptr);
    save(QStringLiteral("editor-window-category-menu"));
    click(QStringLiteral("category:landscape"));
    EXPECT_TRUE(processEventsUntil([&] { return editor().draft().category == VistrelCategory::landscape; }));
    EXPECT_TRUE(create->isEnabled());
    save(QStringLiteral("editor-window-ready"));
}

TEST_F(EditorWindowTest, TheTrimHandlesDraggedByMouseKeepTheChosenPart)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    putInHome(Fixtures::path(QStringLiteral("h264-10s.mp4")), QStringLiteral("tide.mp4"));
    delegate_->open(DeepLink::fromRoute(QStringLiteral("editor")));
    QSignalSpy aligned(&editor(), &VistrelEditor::keyframeAlignmentFinished);
    chooseWithBrowse(QStringLiteral("browseForVideo"), QStringLiteral("tide.mp4"));
    // The load's copy with keyframes at both ends replaces the shown movie; the handles are dragged on it.
    ASSERT_TRUE(processEventsUntil([&] { return aligned.count() > 0; }, 120000));
    expectThePlayerPlays();

    click(QStringLiteral("trim"));
    TrimmingController& trimming = *editor().editorPlayer()->trimming();
    ASSERT_TRUE(processEventsUntil([&] { return trimming.isActive() && !trimming.filmstrip().isEmpty(); }, 60000));
    QQuickItem* strip = waitForItem(QStringLiteral("filmstrip"));
    ASSERT_NE(strip, nullptr);
    const double length = trimming.duration();
    ASSERT_NEAR(length, 10.0, 0.05);
    // The handles dragged to 2 s and 6 s of the strip; a pixel is about 0.03 s of this movie.
    const auto onStrip = [&](double seconds) {
        return strip->mapToScene(QPointF(seconds / length * strip->width(), strip->height() / 2)).toPoint();
    };
    const double tolerance = 2 * length / strip->width();
    QQuickItem* startHandle = findItem(window().contentItem(), QStringLiteral("startHandle"));
    QQuickItem* endHandle = findItem(window().contentItem(), QStringLiteral("endHandle"));
    ASSERT_NE(startHandle, nullptr);
    ASSERT_NE(endHandle, nullptr);
    drag(centreOf(*startHandle), onStrip(2.0));
    EXPECT_NEAR(trimming.start(), 2.0, tolerance);
    drag(centreOf(*endHandle), onStrip(6.0));
    EXPECT_NEAR(trimming.end(), 6.0, tolerance);
    // The start handle cannot pass the end one.
    drag(centreOf(*startHandle), onStrip(8.0));
    EXPECT_LE(trimming.start(), trimming.end() - TrimmingController::minimumLength + 1e-9);
    drag(centreOf(*startHandle), onStrip(2.0));
    const double start = trimming.start();
    const double end = trimming.end();
    EXPECT_NEAR(start, 2.0, tolerance);
    save(QStringLiteral("editor-window-trimming"));

    QTest::keyClick(&window(), Qt::Key_Return);
    // Cutting the kept part and aligning its ends takes seconds: the player says so meanwhile, and Trim
    // waits for it.
    QQuickItem* progress = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        progress = findVisibleItem(window().contentItem(), QStringLiteral("trimming"));
        return progress && progress->opacity() == 1.0;
    })) << "trimming "
        << editor().isTrimming() << ", trimmed " << editor().hasBeenTrimmed();
    EXPECT_NE(findVisibleText(progress, QStringLiteral("Trimming...")), nullptr);
    EXPECT_FALSE(waitForItem(QStringLiteral("trim"))->isEnabled());
    save(QStringLiteral("editor-window-trim-in-progress"));
    ASSERT_TRUE(processEventsUntil([&] { return editor().hasBeenTrimmed() && editor().canBeginTrimming(); },
                                   120000));
    EXPECT_TRUE(processEventsUntil(
        [&] { return findVisibleItem(window().contentItem(), QStringLiteral("trimming")) == nullptr; }));
    // The shown movie is the kept part: its length, and its frames played from its own start.
    EXPECT_NEAR(editor().editorPlayer()->duration(), end - start, 0.1);
    // What Create encodes: the kept range of the movie, or its copy with keyframes at both ends.
    const std::optional<MediaAsset> kept = editor().currentTrimmedAsset();
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->range ? kept->range->duration : MediaInfo::probe(kept->path).duration, end - start, 0.1);
    // The details table's target length is the kept part's.
    EXPECT_TRUE(processEventsUntil([&] {
        QQuickItem* row = findVisibleItem(window().contentItem(), QStringLiteral("detailRow:clock"));
        return row && findVisibleText(row, SourceDetailsModel::formatDuration(end - start));
    }));
    QQuickItem* undo = waitForItem(QStringLiteral("undo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    expectThePlayerPlays();
    save(QStringLiteral("editor-window-trimmed"));
}

TEST_F(EditorWindowTest, PublishingAPoorSourceShowsTheGateAlertAndKeepsTheVistrelLocal)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QStringList printed;
    StandardOutput::setSink([&](const QString& line) { printed << line; });
    // 1080p of moving noise at 1 Mbit/s: far too few bits for what moves.
    makeInHome(QStringLiteral("static.mp4"),
               {"-f", "lavfi", "-i", "color=c=gray:size=1920x1080:rate=30:duration=3,noise=alls=60:allf=t+u",
                "-c:v", "libx264", "-preset", "veryfast", "-b:v", "1M", "-maxrate", "1M", "-bufsize", "2M",
                "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(HasFailure());
    putInHome(Fixtures::path(QStringLiteral("h264-720p.mp4")), QStringLiteral("small.mp4"));
    delegate_->open(DeepLink::fromRoute(QStringLiteral("editor")));

    struct Case {
        QString file;
        QString opener;
        QString alert;
        QString text;
        QString screenshot;
    };
    const QString savedLocally = QStringLiteral("Your Vistrel was saved locally but could not be submitted. ");
    for (const Case& c :
         {Case{QStringLiteral("small.mp4"), QStringLiteral("browseForVideo"),
               QStringLiteral("Resolution too low to publish"),
               savedLocally + QStringLiteral("A minimum of 1080p is required. Try using a higher resolution source."),
               QStringLiteral("editor-alert-resolution")},
          Case{QStringLiteral("static.mp4"), QStringLiteral("browse"), QStringLiteral("Video quality too low to publish"),
               savedLocally + QStringLiteral("The quality of the encoded video is too low (score: "),
               QStringLiteral("editor-alert-quality")}}) {
        SCOPED_TRACE(c.file.toStdString());
        printed.clear();
        chooseWithBrowse(c.opener, c.file);
        // The draft's fields stay from the last job: the title is typed over.
        createForPublishing(QStringLiteral("Grey"), QStringLiteral("grey,noise"));
        ASSERT_FALSE(HasFailure());

        QQuickItem* text = nullptr;
        ASSERT_TRUE(processEventsUntil(
            [&] {
                return findVisibleText(window().contentItem(), c.alert) &&
                       (text = findVisibleTextStartingWith(window().contentItem(), c.text));
            },
            300000));
        if (c.screenshot == QStringLiteral("editor-alert-quality")) {
            // "score: N/100", N under the 60 the gate asks for.
            const QString shown = text->property("text").toString();
            const qsizetype at = shown.indexOf(QStringLiteral("score: ")) + 7;
            EXPECT_LT(shown.mid(at, shown.indexOf(QLatin1Char('/'), at) - at).toInt(), 60) << shown.toStdString();
        }
        save(c.screenshot);
        QQuickItem* ok = findVisibleText(window().contentItem(), QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(*ok));
        EXPECT_TRUE(processEventsUntil(
            [&] { return printed.contains(QStringLiteral("✅ Vistrel saved to library successfully")); }, 60000));
        EXPECT_TRUE(processEventsUntil([&] { return !editor().isCreating(); }, 60000));
        EXPECT_FALSE(printed.join(QLatin1Char('\n')).contains(QStringLiteral("Publishing progress")));
        // A saved vistrel leads to Discover; the next movie starts on the editor again.
        EXPECT_TRUE(processEventsUntil(
            [&] { return delegate().router().currentBaseRoute() == BrowserRoute::discover(); }, 30000));
        // "Vistrel created!" covers the window until it clears itself.
        EXPECT_TRUE(processEventsUntil([&] {
            return findVisibleItem(window().contentItem(), QStringLiteral("statusCard")) == nullptr;
        }));
        delegate_->open(DeepLink::fromRoute(QStringLiteral("editor")));
    }
    StandardOutput::setSink({});
}

TEST_F(EditorWindowTest, ASharpFlatClipIsPublishedAndTheEditorIsEmptiedOnceItIsSaved)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QStringList printed;
    StandardOutput::setSink([&](const QString& line) { printed << line; });
    // Large figures on flat colour at 0.2 Mbit/s: sharp, and far fewer bits than the encoder may spend.
    makeInHome(QStringLiteral("clock.mp4"),
               {"-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=30:duration=4", "-c:v", "libx264",
                "-preset", "veryfast", "-b:v", "200k", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(HasFailure());
    delegate_->open(DeepLink::fromRoute(QStringLiteral("editor")));
    chooseWithBrowse(QStringLiteral("browseForVideo"), QStringLiteral("clock.mp4"));
    // A title of blanks is no title, even for a create kept local, which needs nothing else.
    ASSERT_FALSE(editor().shouldPublish());
    click(QStringLiteral("titleField"));
    type(QStringLiteral("   "));
    QTest::qWait(500);
    EXPECT_FALSE(waitForItem(QStringLiteral("createButton"))->isEnabled());
    type(QStringLiteral("x"));
    EXPECT_TRUE(processEventsUntil([&] { return waitForItem(QStringLiteral("createButton"))->isEnabled(); }));
    createForPublishing(QStringLiteral("  Clock "), QStringLiteral("clock,colour"),
                        QStringLiteral("editor-window-flat-ready"));
    ASSERT_FALSE(HasFailure());

    EXPECT_TRUE(processEventsUntil(
        [&] { return printed.contains(QStringLiteral("✅ Vistrel saved to library successfully")); }, 600000));
    EXPECT_EQ(
        findVisibleTextStartingWith(window().contentItem(), QStringLiteral("Your Vistrel was saved locally")),
        nullptr)
        << "a gate refused";
    // Saved: the editor is empty again under the confirmation, then the submission goes out.
    EXPECT_TRUE(processEventsUntil([&] {
        return !editor().hasVideo() && findVisibleItem(window().contentItem(), QStringLiteral("dropCard")) &&
               findVisibleItem(window().contentItem(), QStringLiteral("statusCard"));
    }));
    EXPECT_EQ(editor().draft(), VistrelDraft{});
    EXPECT_FALSE(editor().hasBeenCreated());
    save(QStringLiteral("editor-window-after-publish"));
    EXPECT_TRUE(processEventsUntil(
        [&] { return printed.contains(QStringLiteral("✅ Vistrel published successfully")); }, 120000))
        << printed.filter(QStringLiteral("❌")).join(QLatin1Char('\n')).toStdString();
    const QList<Vistrel*> saved =
        services().library().dataStore().context().fetch<Vistrel>(Vistrel::fetchRequest());
    EXPECT_TRUE(std::any_of(saved.begin(), saved.end(), [](Vistrel* vistrel) {
        return vistrel->title() == QLatin1String("Clock");
    })) << "labelled without the blanks around its title";
    ASSERT_TRUE(processEventsUntil(
        [&] { return delegate().router().currentBaseRoute() == BrowserRoute::discover(); }, 30000));
    StandardOutput::setSink({});
}

TEST_F(EditorWindowTest, A4KMovieIsMadeByMouseAndKeysIntoAVistrelSavedPublishedAndInTheLibrary)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QStringList printed;
    StandardOutput::setSink([&](const QString& line) { printed << line; });
    // 6 s of 3840×2160 with sound: orange, blue from 3 s, noisy, 40 Mbit/s. Keyframes on both ends: the
    // load makes no copy.
    const QString movie = makeInHome(
        QStringLiteral("summit.mp4"),
        {"-f", "lavfi", "-i",
         "color=c=orange:size=3840x2160:rate=30:duration=6,drawbox=x=0:y=0:w=iw:h=ih:color=blue:t=fill:"
         "enable=gte(t\\,3),noise=alls=12:allf=t",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=6", "-c:v", "libx264", "-preset",
         "ultrafast", "-g", "30", "-force_key_frames", "expr:eq(n,0)+gte(n,174)", "-b:v", "40M", "-maxrate", "40M",
         "-bufsize", "80M", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    ASSERT_FALSE(HasFailure());
    delegate_->open(DeepLink::fromRoute(QStringLiteral("editor")));
    QSignalSpy aligned(&editor(), &VistrelEditor::keyframeAlignmentFinished);
    chooseWithBrowse(QStringLiteral("browseForVideo"), QStringLiteral("summit.mp4"));
    ASSERT_TRUE(processEventsUntil([&] { return aligned.count() > 0; }, 120000));
    EXPECT_EQ(editor().currentAsset(), (MediaAsset{movie, std::nullopt}))
        << "keyframes on both ends: no copy";
    EXPECT_TRUE(processEventsUntil([&] { return editor().canBeginTrimming(); }, 60000));
    EXPECT_EQ(editor().videoEncoder()->outputInfo()->width(), 3840);
    EXPECT_EQ(editor().videoEncoder()->outputInfo()->height(), 2160);

    // Paused with its button, moved to the blue part on the position slider, taken as the thumbnail.
    // The 4K movie starts playing late on a loaded machine; a click before then would start it.
    ASSERT_TRUE(processEventsUntil([&] { return !editor().editorPlayer()->isPaused(); }, 60000));
    click(QStringLiteral("playButton"));
    EXPECT_TRUE(processEventsUntil([&] { return editor().editorPlayer()->isPaused(); }, 60000));
    QQuickItem* slider = waitForItem(QStringLiteral("positionSlider"));
    ASSERT_NE(slider, nullptr);
    QTest::mouseClick(&window(), Qt::LeftButton, {},
                      slider->mapToScene(QPointF(slider->width() * 0.75, slider->height() / 2)).toPoint());
    ASSERT_TRUE(processEventsUntil(
        [&] { return editor().currentTime() > 3.5 && editor().currentTime() < 5.5; }, 60000))
        << editor().currentTime();
    QQuickItem* area = waitForItem(QStringLiteral("thumbnailArea"));
    ASSERT_NE(area, nullptr);
    QTest::mouseMove(&window(), area->mapToScene(QPointF(area->width() / 2, area->height() / 3)).toPoint());
    QQuickItem* setThumbnail = findItem(window().contentItem(), QStringLiteral("setThumbnail"));
    ASSERT_NE(setThumbnail, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return setThumbnail->opacity() == 1.0; }));
    const double shown = editor().currentTime();
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(*setThumbnail));
    ASSERT_TRUE(processEventsUntil(
        [&] { return std::abs(editor().draft().thumbnail->timestamp - shown) < 0.05; }, 60000))
        << editor().draft().thumbnail->timestamp << " shown " << shown;
    const QImage thumbnail = QImage::fromData(editor().draft().thumbnail->data);
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_GT(thumbnail.pixelColor(thumbnail.rect().center()).blue(), 180) << "a frame of the blue part";

    createForPublishing(QStringLiteral("Summit"), QStringLiteral("mountain,dawn"),
                        QStringLiteral("editor-window-4k-ready"));
    ASSERT_FALSE(HasFailure());

    EXPECT_TRUE(processEventsUntil(
        [&] { return printed.contains(QStringLiteral("✅ Vistrel saved to library successfully")); }, 600000));
    EXPECT_TRUE(processEventsUntil(
        [&] { return printed.contains(QStringLiteral("✅ Vistrel published successfully")); }, 120000))
        << printed.filter(QStringLiteral("❌")).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(
        findVisibleTextStartingWith(window().contentItem(), QStringLiteral("Your Vistrel was saved locally")),
        nullptr)
        << "a gate refused";

    // The library holds the 4K vistrel, and the cloud its submission with the draft's fields.
    const QList<Vistrel*> saved =
        services().library().dataStore().context().fetch<Vistrel>(Vistrel::fetchRequest());
    const auto found = std::find_if(saved.begin(), saved.end(), [](Vistrel* vistrel) {
        return vistrel->title() == QLatin1String("Summit");
    });
    ASSERT_NE(found, saved.end());
    Vistrel& vistrel = **found;
    EXPECT_EQ(QSize(int(vistrel.width()), int(vistrel.height())), QSize(3840, 2160));
    EXPECT_NEAR(vistrel.thumbnailTimestamp(), shown, 0.05);
    const CloudQueryPage sent = container_->embedded().query(
        CloudQuery{SubmissionRecord::recordType(), CloudPredicate::alwaysTrue(), {}});
    ASSERT_EQ(sent.matchResults.size(), 1);
    const SubmissionRecord submission(std::get<CloudRecord>(sent.matchResults[0].result));
    EXPECT_EQ(submission.title(), QStringLiteral("Summit"));
    EXPECT_EQ(submission.tags(), (QStringList{QStringLiteral("mountain"), QStringLiteral("dawn")}));
    EXPECT_EQ(submission.categoryIdentifier(), QStringLiteral("landscape"));
    EXPECT_EQ(submission.checksum(), vistrel.checksum());

    // The application goes on to Discover; the Library shows the card.
    ASSERT_TRUE(processEventsUntil(
        [&] { return delegate().router().currentBaseRoute() == BrowserRoute::discover(); }, 30000));
    delegate_->open(DeepLink::fromRoute(QStringLiteral("library")));
    save(QStringLiteral("editor-window-4k-library"));
    QQuickItem* card = waitForItem(QStringLiteral("libraryCard:") + vistrel.id());
    ASSERT_NE(card, nullptr) << "no card in the library";
    EXPECT_NE(findVisibleText(card, QStringLiteral("Summit")), nullptr);
    StandardOutput::setSink({});
}

// The editor's choosers are the application's file chooser, for the main window: the caller's title and
// filter, the home folder, the path typed in its field as the answer, Escape as none. While one is open the
// window takes no clicks; once it is closed the window takes them again.
TEST_F(EditorWindowTest, TheChoosersOpenForTheWindowAndAnswerWhatIsTyped)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    delegate_->router().push(BrowserRoute::newest());
    QQuickItem* back = findVisibleItem(window().contentItem(), QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);

    QCoro::Task<std::optional<QString>> choosing = AppEditorDialogs::shared().chooseVideoFile();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (dialog = shownFileDialog("Select Video File")); }));
    EXPECT_EQ(dialog->windowHandle()->transientParent(), &window());
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Movies (*.mov *.mp4 *.m4v *.mkv *.webm)"});
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath());
    ASSERT_TRUE(activateFileDialog(*dialog));
    dialog->grab().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-editor-chooser.png"));
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(*back));
    QTest::qWait(50);
    EXPECT_FALSE(delegate_->router().browserRoute().isEmpty()) << "the open chooser holds the window";
    // To the chooser's window, which hands it to its focused field, as the window system does.
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return !shownFileDialog("Select Video File"); }));
    EXPECT_EQ(awaitTask(std::move(choosing)), std::nullopt);
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(*back));
    EXPECT_TRUE(processEventsUntil([&] { return delegate_->router().browserRoute().isEmpty(); }));

    const QString folder = makeFolder(QStringLiteral("exports"));
    const struct {
        std::function<QCoro::Task<std::optional<QString>>()> open;
        QString title;
        QString typed;
    } cases[] = {
        {[] { return AppEditorDialogs::shared().chooseSaveFile("Export", "Save the video", "Dunes.mov"); },
         "Export", QDir(folder).filePath("Dunes.mov")},
        {[] { return AppEditorDialogs::shared().chooseFolder({}, "Choose a folder"); }, "Choose a folder",
         folder},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.title.toStdString());
        QCoro::Task<std::optional<QString>> asked = example.open();
        ASSERT_TRUE(processEventsUntil([&] { return (dialog = shownFileDialog(example.title)); }));
        ASSERT_TRUE(activateFileDialog(*dialog));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->hasFocus());
        // Typed to the chooser's window: the keys reach the completion list while it shows, as a user's do.
        field->selectAll();
        for (const QChar c : example.typed) {
            QTest::keyClick(dialog->windowHandle(), c.toLatin1());
        }
        ASSERT_EQ(field->text(), example.typed);
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        ASSERT_TRUE(processEventsUntil([&] { return !shownFileDialog(example.title); }))
            << "still open, with " << dialog->selectedFiles().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(awaitTask(std::move(asked)), std::optional<QString>(example.typed));
    }
}
