#include "AppEditorDialogs.h"
#include "DeepLink.h"
#include "EventWait.h"
#include "Fixtures.h"
#include "QuickItemSearch.h"
#include "ShellServicesTest.h"
#include "VistrelEditor.h"
#include "VistrelWindowController.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <cmath>

namespace {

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

    void click(const QString& name)
    {
        QQuickItem* target = waitForItem(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(*target));
    }

    void type(const QString& text)
    {
        for (const QChar c : text) {
            QTest::keyClick(&window(), c.toLatin1());
        }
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
    const QString movie = QDir::home().filePath(QStringLiteral("harbour.mp4"));
    ASSERT_TRUE(QFile::copy(Fixtures::path(QStringLiteral("h264-audio.mp4")), movie));
    delegate_->open(DeepLink::fromRoute(QStringLiteral("editor")));

    click(QStringLiteral("browseForVideo"));
    QQuickItem* entry = nullptr;
    processEventsUntil([&] { return findVisibleText(window().contentItem(), QStringLiteral("Select Video File")); });
    save(QStringLiteral("editor-window-chooser"));
    ASSERT_TRUE(processEventsUntil(
        [&] { return (entry = findVisibleText(window().contentItem(), QStringLiteral("harbour.mp4"))); },
        30000));
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(*entry));
    QQuickItem* open = findVisibleText(window().contentItem(), QStringLiteral("Open"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return open->isEnabled(); }));
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(*open));
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return editor().hasVideo() && editor().draft().thumbnail.has_value() &&
                   findVisibleItem(window().contentItem(), QStringLiteral("playerInset"));
        },
        60000));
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
    ASSERT_TRUE(processEventsUntil(
        [&] { return findVisibleText(window().contentItem(), QStringLiteral("Select Video File")); }));
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil(
        [&] { return !findVisibleText(window().contentItem(), QStringLiteral("Select Video File")); }));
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

    // Hovering the thumbnail shows "Set Thumbnail"; a click takes the frame on screen.
    QQuickItem* area = waitForItem(QStringLiteral("thumbnailArea"));
    ASSERT_NE(area, nullptr);
    QTest::mouseMove(&window(), area->mapToScene(QPointF(area->width() / 2, area->height() / 3)).toPoint());
    editor().editorPlayer()->player()->pause();
    QQuickItem* setThumbnail = findItem(window().contentItem(), QStringLiteral("setThumbnail"));
    ASSERT_NE(setThumbnail, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return setThumbnail->opacity() == 1.0; }));
    const double shown = editor().currentTime();
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(*setThumbnail));
    EXPECT_TRUE(processEventsUntil([&] { return std::abs(editor().draft().thumbnail->timestamp - shown) < 0.05; }))
        << editor().draft().thumbnail->timestamp << " shown " << shown;

    click(QStringLiteral("titleField"));
    type(QStringLiteral("Harbour at dusk"));
    EXPECT_EQ(editor().draft().title, QStringLiteral("Harbour at dusk"));
    QQuickItem* create = waitForItem(QStringLiteral("createButton"));
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->isEnabled());

    click(QStringLiteral("publishSwitch"));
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
