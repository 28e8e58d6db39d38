#include "OnboardingVideoPlayer.h"


#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(onboardingVideo, "vistrel.onboarding.video")
}

OnboardingVideoPlayer::OnboardingVideoPlayer(QObject* parent) : QObject(parent) {}

void OnboardingVideoPlayer::setUrl(const QUrl& url)
{
    if (player_ || url.isEmpty() || !url.isLocalFile()) {
        return;
    }
    url_ = url;
    emit urlChanged();
    VideoPlayer::Options options;
    options.loop = true;
    options.audio = false;
    options.scaling = VideoPlayer::Scaling::fill;
    options.render = true;
    player_ = new VideoPlayer(options, this);
    connect(player_, &VideoPlayer::failed, this, [this](const QString& message) {
        qCWarning(onboardingVideo).noquote() << "Could not play" << url_.toLocalFile() << ":" << message;
    });
    player_->setMuted(true);
    player_->load(url.toLocalFile());
    follow();
    emit playerChanged();
}

void OnboardingVideoPlayer::setActive(bool active)
{
    if (active_ == active) {
        return;
    }
    active_ = active;
    emit activeChanged();
    follow();
}

void OnboardingVideoPlayer::follow()
{
    if (!player_) {
        return;
    }
    if (active_) {
        player_->play();
    } else {
        player_->pause();
    }
}
