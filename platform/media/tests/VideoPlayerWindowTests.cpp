#include "VideoPlayer.h"

#include "Fixtures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

TEST(VideoPlayerWindow, DrawsIntoANativeWindow)
{
    QWindow window;
    window.setGeometry(0, 0, 320, 180);
    window.show();
    VideoPlayer::Options options;
    options.window = window.winId();
    VideoPlayer player(options);
    QSignalSpy loaded(&player, &VideoPlayer::loaded);
    player.load(Fixtures::path(QStringLiteral("solid-red.mp4")));
    player.play();
    ASSERT_TRUE(loaded.wait(10000));

    QColor pixel;
    for (int attempt = 0; attempt < 50; ++attempt) {
        QSignalSpy(&player, &VideoPlayer::loopCompleted).wait(100);
        const QImage screen = window.screen()->grabWindow(0).toImage();
        const QPoint centre = window.geometry().center();
        pixel = screen.pixelColor(centre);
        if (pixel.red() > 200 && pixel.green() < 60) {
            break;
        }
    }
    EXPECT_GT(pixel.red(), 200);
    EXPECT_LT(pixel.green(), 60);
    EXPECT_LT(pixel.blue(), 60);
}

TEST(VideoPlayerWindow, TheLoopSeamShowsNoBlackFrame)
{
    QWindow window;
    window.setGeometry(0, 0, 320, 180);
    window.show();
    VideoPlayer::Options options;
    options.window = window.winId();
    VideoPlayer player(options);
    QSignalSpy loaded(&player, &VideoPlayer::loaded);
    QSignalSpy loops(&player, &VideoPlayer::loopCompleted);
    player.load(Fixtures::path(QStringLiteral("solid-red.mp4")));
    player.play();
    ASSERT_TRUE(loaded.wait(10000));

    // Wait for the first red frame, then watch the window through two loop restarts.
    const QPoint centre = window.geometry().center();
    auto isRed = [&] {
        const QColor pixel = window.screen()->grabWindow(0).toImage().pixelColor(centre);
        return pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
    };
    for (int attempt = 0; attempt < 100 && !isRed(); ++attempt) {
        QTest::qWait(20);
    }
    ASSERT_TRUE(isRed());
    const int startLoops = loops.count();
    int samples = 0;
    while (loops.count() < startLoops + 2 && samples < 2000) {
        ASSERT_TRUE(isRed()) << "a frame other than the video's after " << loops.count() - startLoops
                             << " loops";
        QTest::qWait(5);
        ++samples;
    }
    EXPECT_GE(loops.count(), startLoops + 2);
}
