#include "MovieChildWindow.h"

#include "EventWait.h"
#include "Fixtures.h"
#include "VideoPlayer.h"
#include "VideoRenderItem.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool isGreen(const QColor& pixel)
{
    return pixel.green() > 100 && pixel.red() < 60 && pixel.blue() < 60;
}

bool isBlue(const QColor& pixel)
{
    return pixel.blue() > 200 && pixel.red() < 60 && pixel.green() < 60;
}

// A page with a playing movie, a mark drawn over it, and the movie's window of the page-movie kind. A
// `ticking` page's movie takes its top-left quarter, away from an item that turns for ever.
constexpr auto page = R"(
import QtQuick
import Vistrel.Media
Item {
    id: root
    property bool ticking: false
    width: 320; height: 180
    VideoRenderItem {
        id: movie; objectName: "movie"
        width: root.ticking ? 160 : 320; height: root.ticking ? 90 : 180
    }
    Rectangle { objectName: "mark"; x: 20; y: 20; width: 40; height: 40; color: "green" }
    Rectangle {
        visible: root.ticking
        x: 240; y: 110; width: 40; height: 40; color: "orange"
        RotationAnimation on rotation { running: root.ticking; from: 0; to: 360; duration: 2000; loops: Animation.Infinite }
    }
    MovieChildWindow {
        id: movieWindow
        objectName: "movieWindow"
        kind: MovieChildWindow.PageMovie
        frame: movie
        content: Component {
            Item {
                VideoRenderItem {
                    width: movieWindow.movieSize.width
                    height: movieWindow.movieSize.height
                    player: movieWindow.shown ? movieWindow.player : null
                }
                StillPictureItem { picture: movieWindow.overMovie }
            }
        }
    }
}
)";

// The page shown at 320 x 180, its movie playing a red clip in memory.
class PlayingPage {
public:
    void show(bool ticking)
    {
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setGeometry(QRect(QPoint(0, 0), QSize(320, 180)));
        component.setData(page, QUrl());
        view.setContent(QUrl(), &component,
                        component.createWithInitialProperties({{QStringLiteral("ticking"), ticking}}));
        ASSERT_NE(view.rootObject(), nullptr) << component.errorString().toStdString();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

        movie = view.rootObject()->findChild<VideoRenderItem*>(QStringLiteral("movie"));
        mark = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("mark"));
        movieWindow = view.rootObject()->findChild<MovieChildWindow*>(QStringLiteral("movieWindow"));
        ASSERT_TRUE(movie && mark && movieWindow);
        player.load(Fixtures::path(QStringLiteral("solid-red.mp4")));
        player.play();
        movie->setPlayer(&player);
        ASSERT_TRUE(processEventsUntil([&] { return movie->framesDrawn() > 2; }));
        ASSERT_TRUE(movie->convertsInMemory());
    }

    // The movie's window comes to be open on grabs that show the mark blue (in 30 s: a hang guard only).
    testing::AssertionResult showsTheMarkBlue()
    {
        const QPoint inMark(40, 40);
        if (processEventsUntil(
                [&] {
                    return movieWindow->window() && movieWindow->isMovieShown() &&
                           isBlue(movieWindow->overMovie().pixelColor(inMark));
                },
                30000)) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure()
               << movieWindow->overMovie().pixelColor(inMark).name().toStdString();
    }

    QQuickView view;
    QQmlComponent component{view.engine()};
    VideoPlayer player{[] {
        VideoPlayer::Options options;
        options.render = true;
        options.scaling = VideoPlayer::Scaling::fit;
        return options;
    }()};
    VideoRenderItem* movie = nullptr;
    QQuickItem* mark = nullptr;
    MovieChildWindow* movieWindow = nullptr;
};

} // namespace

// The page draws for ever away from its movie: its movie's window stays open over the movie (it was made
// again on new grabs for each frame of the page), and a change over the movie is still taken up.
TEST(MovieChildWindowTest, APageThatDrawsAwayFromItsMovieKeepsItsWindowAndTakesUpAChangeOverIt)
{
    PlayingPage playing;
    ASSERT_NO_FATAL_FAILURE(playing.show(true));
    QQuickItem* mark = playing.mark;
    MovieChildWindow* movieWindow = playing.movieWindow;

    int windowsMade = 0;
    QObject::connect(movieWindow, &MovieChildWindow::windowChanged,
                     [&] { windowsMade += movieWindow->window() ? 1 : 0; });
    int pageFrames = 0;
    QObject::connect(&playing.view, &QQuickWindow::frameSwapped, [&] { ++pageFrames; });
    movieWindow->setActive(true);
    ASSERT_TRUE(processEventsUntil([&] { return movieWindow->window() && movieWindow->isMovieShown(); }));
    const auto movieFrames = [&] {
        const QQuickWindow* window = movieWindow->window();
        const QList<QQuickItem*> content =
            window ? window->contentItem()->childItems() : QList<QQuickItem*>();
        for (const QQuickItem* item : content) {
            for (const QQuickItem* child : item->childItems()) {
                if (const auto* shown = qobject_cast<const VideoRenderItem*>(child)) {
                    return shown->framesDrawn();
                }
            }
        }
        return 0;
    };

    // Long enough for the window to settle and be watched many times over.
    const int pageFramesBefore = pageFrames;
    QTest::qWait(3000);
    EXPECT_GT(pageFrames - pageFramesBefore, 30) << "the page drew all along";
    EXPECT_EQ(windowsMade, 1);
    ASSERT_NE(movieWindow->window(), nullptr);
    EXPECT_GT(movieFrames(), 20) << "the movie went on in its window";

    // A change over the movie opens the window again on grabs that show it.
    mark->setProperty("color", QColor(Qt::blue));
    EXPECT_TRUE(playing.showsTheMarkBlue());
    EXPECT_EQ(windowsMade, 2);
}

// A pixel is the page's own only where black and white under it show the same: elsewhere, however little of
// the movie comes through, the page later shows the movie's last frame there and not what it was grabbed on.
TEST(MovieChildWindowTest, WhatThePageDrawsOverItsMovieIsOpaqueOnlyWhereNoneOfTheMovieComesThrough)
{
    struct Case {
        QRgb onBlack;
        QRgb onWhite;
        int alpha;
    };
    const Case cases[] = {
        {qRgb(240, 249, 253), qRgb(240, 249, 253), 255}, // the page's own
        {qRgb(240, 249, 253), qRgb(241, 249, 253), 254}, // one level of one channel
        {qRgb(240, 249, 253), qRgb(241, 250, 253), 254}, // two
        {qRgb(10, 20, 30), qRgb(11, 21, 31), 254},       // a level of each
        {qRgb(0, 0, 0), qRgb(255, 255, 255), 0},         // the movie alone
        {qRgb(64, 64, 64), qRgb(191, 191, 191), 128},    // half of it
    };
    for (const Case& pixel : cases) {
        QImage onBlack(1, 1, QImage::Format_ARGB32_Premultiplied);
        QImage onWhite(1, 1, QImage::Format_ARGB32_Premultiplied);
        onBlack.setPixel(0, 0, pixel.onBlack);
        onWhite.setPixel(0, 0, pixel.onWhite);
        const QRgb over = MovieChildWindow::drawnOverMovie(onBlack, onWhite).pixel(0, 0);
        EXPECT_EQ(qAlpha(over), pixel.alpha) << std::hex << pixel.onBlack << " / " << pixel.onWhite;
        EXPECT_LE(qRed(over), qAlpha(over));
    }
}

// A change the page draws while its movie moves into its own window (before that window has settled) is
// not lost: the window is opened again on new grabs, with no further frame of the page to tell it.
TEST(MovieChildWindowTest, AChangeOfThePageWhileItsMovieMovesIntoItsWindowIsTakenUp)
{
    PlayingPage playing;
    ASSERT_NO_FATAL_FAILURE(playing.show(false));
    QQuickItem* mark = playing.mark;
    MovieChildWindow* movieWindow = playing.movieWindow;

    // The page changes over the movie as the window opens on its grabs, then stands still.
    bool changed = false;
    QObject::connect(movieWindow, &MovieChildWindow::windowChanged, mark, [&] {
        if (movieWindow->window() && !changed) {
            changed = true;
            mark->setProperty("color", QColor(Qt::blue));
        }
    });
    movieWindow->setActive(true);
    ASSERT_TRUE(processEventsUntil([&] { return changed; }));
    const QPoint inMark(40, 40);
    EXPECT_TRUE(isGreen(movieWindow->overMovie().pixelColor(inMark)));

    // The window takes the change up without any input.
    EXPECT_TRUE(playing.showsTheMarkBlue());
}

// A page movie that the page does not show has no window: it opens once the movie is back in sight, with
// nothing else changed.
TEST(MovieChildWindowTest, AMovieOutOfSightOpensItsWindowOnceItIsShownAgain)
{
    PlayingPage playing;
    ASSERT_NO_FATAL_FAILURE(playing.show(false));
    MovieChildWindow* movieWindow = playing.movieWindow;
    playing.movie->setX(400);
    movieWindow->setActive(true);
    QTest::qWait(1000);
    EXPECT_EQ(movieWindow->window(), nullptr) << "no window for a movie out of sight";

    playing.movie->setX(0);
    EXPECT_TRUE(processEventsUntil([&] { return movieWindow->window() && movieWindow->isMovieShown(); }, 30000));
}
