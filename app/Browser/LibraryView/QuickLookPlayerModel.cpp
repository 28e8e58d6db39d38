#include "QuickLookPlayerModel.h"

#include <algorithm>
#include <cmath>

QuickLookPlayerModel::QuickLookPlayerModel(QObject* parent) : QObject(parent)
{
    follow();
}

// The local player goes before this object does: its end must not be followed.
QuickLookPlayerModel::~QuickLookPlayerModel()
{
    unfollow();
}

void QuickLookPlayerModel::unfollow()
{
    for (const QMetaObject::Connection& connection : std::as_const(connections_)) {
        disconnect(connection);
    }
    connections_.clear();
}

void QuickLookPlayerModel::setFile(const QUrl& file)
{
    if (file == local_.url()) {
        return;
    }
    local_.setUrl(file);
    follow();
}

void QuickLookPlayerModel::setCloudPlayer(VideoPlayer* player)
{
    if (player == cloudPlayer_) {
        return;
    }
    cloudPlayer_ = player;
    follow();
}

VideoPlayer* QuickLookPlayerModel::player()
{
    if (local_.url().isLocalFile()) {
        return local_.player();
    }
    return cloudPlayer_;
}

void QuickLookPlayerModel::follow()
{
    VideoPlayer* current = player();
    if (current && current == followed_) {
        return;
    }
    unfollow();
    followed_ = current;
    if (current) {
        connections_ = {
            connect(current, &VideoPlayer::pausedChanged, this, &QuickLookPlayerModel::playbackChanged),
            connect(current, &VideoPlayer::positionChanged, this, &QuickLookPlayerModel::positionChanged),
            connect(current, &VideoPlayer::loaded, this, &QuickLookPlayerModel::playbackChanged),
            connect(current, &VideoPlayer::loaded, this, &QuickLookPlayerModel::positionChanged),
            connect(current, &QObject::destroyed, this, &QuickLookPlayerModel::follow),
        };
    }
    emit playerChanged();
    emit playbackChanged();
    emit positionChanged();
}

bool QuickLookPlayerModel::isPlaying()
{
    VideoPlayer* current = player();
    return current && current->isLoaded() && !current->isPaused();
}

double QuickLookPlayerModel::duration()
{
    VideoPlayer* current = player();
    const double seconds = current ? current->duration() : 0;
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

double QuickLookPlayerModel::position()
{
    VideoPlayer* current = player();
    return current ? std::clamp(current->position(), 0.0, duration()) : 0;
}

double QuickLookPlayerModel::progress()
{
    const double length = duration();
    return length > 0 ? position() / length : 0;
}

void QuickLookPlayerModel::togglePlayback()
{
    VideoPlayer* current = player();
    if (!current || !current->isLoaded()) {
        return;
    }
    if (current->isPaused()) {
        current->play();
    } else {
        current->pause();
    }
}

void QuickLookPlayerModel::seekToFraction(double fraction)
{
    VideoPlayer* current = player();
    const double length = duration();
    if (!current || length <= 0 || !std::isfinite(fraction)) {
        return;
    }
    current->seek(std::clamp(fraction, 0.0, 1.0) * length);
}
