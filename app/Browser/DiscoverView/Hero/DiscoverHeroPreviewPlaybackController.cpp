#include "DiscoverHeroPreviewPlaybackController.h"

#include "VideoRenderItem.h"

#include <QQmlEngine>

namespace {

VideoPlayer::Options previewOptions()
{
    VideoPlayer::Options options;
    options.loop = true;
    options.audio = false;
    options.scaling = VideoPlayer::Scaling::fill;
    options.render = true;
    // Enough for a 1080p loop in real time; a frame thread per core holds its own frames for nothing.
    options.decoderThreads = 4;
    return options;
}

} // namespace

DiscoverHeroPreviewPlaybackController::DiscoverHeroPreviewPlaybackController(QObject* parent)
    : QObject(parent), player_(std::make_unique<VideoPlayer>(previewOptions())),
      previewView_(new VideoRenderItem())
{
    // The item moves between the pages' media views; this controller keeps it.
    QQmlEngine::setObjectOwnership(previewView_, QQmlEngine::CppOwnership);
    previewView_->setObjectName(QStringLiteral("heroPreviewView"));
    connect(player_.get(), &VideoPlayer::failed, this, [this](const QString& message) {
        if (currentAssetID_ && currentURL_) {
            // Copies: a receiver that stops this controller clears the clip it is told about.
            const QString assetID = *currentAssetID_;
            const QString url = *currentURL_;
            emit failed(assetID, url, message);
        }
    });
    attach();
}

DiscoverHeroPreviewPlaybackController::~DiscoverHeroPreviewPlaybackController()
{
    // Nothing decodes once the hero is gone, even while the item waits for its window to free it.
    if (previewView_) {
        previewView_->setPlayer(nullptr);
        previewView_->setParentItem(nullptr);
        previewView_->deleteLater();
    }
    player_->stop();
}

QQuickItem* DiscoverHeroPreviewPlaybackController::previewView() const
{
    return previewView_;
}

bool DiscoverHeroPreviewPlaybackController::isAttached() const
{
    return previewView_ && previewView_->player() == player_.get();
}

void DiscoverHeroPreviewPlaybackController::attach()
{
    if (previewView_ && previewView_->player() != player_.get()) {
        previewView_->setPlayer(player_.get());
    }
}

void DiscoverHeroPreviewPlaybackController::play(const QString& assetID, const QString& url)
{
    if (currentAssetID_ == assetID && currentURL_ == url) {
        attach();
        player_->play();
        return;
    }
    currentAssetID_ = assetID;
    currentURL_ = url;
    ++loadCount_;
    player_->load(url);
    attach();
    player_->play();
}

void DiscoverHeroPreviewPlaybackController::resume()
{
    if (!currentAssetID_) {
        return;
    }
    attach();
    player_->play();
}

void DiscoverHeroPreviewPlaybackController::pause()
{
    player_->pause();
}

void DiscoverHeroPreviewPlaybackController::stop()
{
    player_->stop();
    if (previewView_) {
        previewView_->setPlayer(nullptr);
    }
    currentAssetID_.reset();
    currentURL_.reset();
}
