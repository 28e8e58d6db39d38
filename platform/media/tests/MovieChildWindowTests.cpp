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

// A page with a playing movie, a mark drawn over it, and the movie's window of the page-movie kind.
constexpr auto page = R"(
import QtQuick
import Vistrel.Media
Item {
    width: 320; height: 180
    VideoRenderItem { id: movie; objectName: "movie"; anchors.fill: parent }
    Rectangle { objectName: "mark"; x: 20; y: 20; width: 40; height: 40; color: "green" }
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

} // namespace

// A change the page draws while its movie moves into its own window (before that window has settled) is
// not lost: the window is opened again on new grabs, with no further frame of the page to tell it.
TEST(MovieChildWindowTest, AChangeOfThePageWhileItsMovieMovesIntoItsWindowIsTakenUp)
{
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(QRect(QPoint(0, 0), QSize(320, 180)));
    QQmlComponent component(view.engine());
    component.setData(page, QUrl());
    view.setContent(QUrl(), &component, component.create());
    ASSERT_NE(view.rootObject(), nullptr) << component.errorString().toStdString();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    auto* movie = view.rootObject()->findChild<VideoRenderItem*>(QStringLiteral("movie"));
    auto* mark = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("mark"));
    auto* movieWindow = view.rootObject()->findChild<MovieChildWindow*>(QStringLiteral("movieWindow"));
    ASSERT_TRUE(movie && mark && movieWindow);
    VideoPlayer::Options options;
    options.render = true;
    options.scaling = VideoPlayer::Scaling::fit;
    VideoPlayer player(options);
    player.load(Fixtures::path(QStringLiteral("solid-red.mp4")));
    player.play();
    movie->setPlayer(&player);
    ASSERT_TRUE(processEventsUntil([&] { return movie->framesDrawn() > 2; }));
    ASSERT_TRUE(movie->convertsInMemory());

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

    // Hang guard only: the window takes the change up without any input.
    EXPECT_TRUE(processEventsUntil(
        [&] {
            return movieWindow->window() && movieWindow->isMovieShown() &&
                   isBlue(movieWindow->overMovie().pixelColor(inMark));
        },
        30000))
        << movieWindow->overMovie().pixelColor(inMark).name().toStdString();
}
