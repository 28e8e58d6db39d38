#include "VideoPlayer.h"

#include "Fixtures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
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
