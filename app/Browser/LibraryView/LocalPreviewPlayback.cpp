#include "LocalPreviewPlayback.h"

LocalPreviewPlayback::LocalPreviewPlayback(QObject* parent) : QObject(parent), player_(options())
{
}

VideoPlayer::Options LocalPreviewPlayback::options()
{
    VideoPlayer::Options options;
    options.loop = true;
    options.audio = false;
    options.render = true;
    options.scaling = VideoPlayer::Scaling::fill;
    return options;
}

void LocalPreviewPlayback::setUrl(const QUrl& url)
{
    if (url == url_) {
        return;
    }
    url_ = url;
    emit urlChanged();
    if (url_.isLocalFile()) {
        player_.load(url_.toLocalFile());
        player_.play();
    } else {
        player_.stop();
    }
}
