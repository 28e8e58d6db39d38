// The Discover page's two clips alone, for scripts/bench discover: a 1920x1080 window holding only the
// hero's preview item and a card's preview item, where the page puts them, playing the movies given
// with the page's player options, until it is ended. What Qt Quick costs for the two clips before any of
// the page.
#include "DiscoverHeroPreviewPlaybackController.h"
#include "VideoPlayer.h"
#include "VideoRenderItem.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdio>

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: discover-clips-bench HERO_MOVIE CARD_MOVIE\n", stderr);
        return 2;
    }
    QQuickWindow window;
    window.setTitle(QStringLiteral("Vistrel"));
    window.resize(1920, 1080);
    DiscoverHeroPreviewPlaybackController hero;
    hero.previewView()->setParentItem(window.contentItem());
    hero.previewView()->setPosition(QPointF(182, 78));
    hero.previewView()->setSize(QSizeF(1738, 697));
    // A card's preview as the shell's preview manager plays it.
    VideoPlayer::Options options;
    options.loop = true;
    options.audio = false;
    options.scaling = VideoPlayer::Scaling::fill;
    options.render = true;
    VideoPlayer card(options);
    VideoRenderItem cardView(window.contentItem());
    cardView.setPosition(QPointF(212, 832));
    cardView.setSize(QSizeF(319, 198));
    cardView.setPlayer(&card);
    window.show();
    hero.play(QStringLiteral("bench"), QString::fromLocal8Bit(argv[1]));
    card.load(QString::fromLocal8Bit(argv[2]));
    card.play();
    return application.exec();
}
