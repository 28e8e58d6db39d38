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
        if (!suspended_) {
            player_.play();
        }
    } else {
        player_.stop();
    }
}

void LocalPreviewPlayback::setSuspended(bool suspended)
{
    if (suspended == suspended_) {
        return;
    }
    suspended_ = suspended;
    emit suspendedChanged();
    if (suspended_) {
        player_.pause();
    } else if (url_.isLocalFile()) {
        player_.play();
    }
}
