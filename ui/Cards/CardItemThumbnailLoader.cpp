#include "CardItemThumbnailLoader.h"

namespace {

Clock* testClock = nullptr;

Clock& loadClock()
{
    return testClock ? *testClock : Clock::system();
}

} // namespace

CardItemThumbnailLoader::CardItemThumbnailLoader(QObject* parent) : QObject(parent) {}

void CardItemThumbnailLoader::setClock(Clock* clock)
{
    testClock = clock;
}

void CardItemThumbnailLoader::setThumbnailUrl(const QUrl& url)
{
    if (thumbnailUrl_ == url && hasAppeared_) {
        return;
    }
    thumbnailUrl_ = url;
    emit thumbnailUrlChanged();
    // Before the first appearance nothing loads; after it, only a URL other than the last one does.
    if (hasAppeared_ && lastUrl_ != url) {
        startLoading(url);
        lastUrl_ = url;
    }
}

void CardItemThumbnailLoader::appear()
{
    if (hasAppeared_) {
        return;
    }
    hasAppeared_ = true;
    startLoading(thumbnailUrl_);
    lastUrl_ = thumbnailUrl_;
}

void CardItemThumbnailLoader::disappear()
{
    cancel();
}

void CardItemThumbnailLoader::startLoading(const QUrl& url)
{
    cancel();
    if (url.isEmpty()) {
        setImage({});
        return;
    }
    ++loadsStarted_;
    // The image only refers to the file: decoding happens when it is first drawn, off the GUI thread.
    task_ = loadClock().schedule(0, this, [this, url] {
        task_.reset();
        setImage(url.isLocalFile() ? url : QUrl());
        emit loadingChanged();
    });
    emit loadingChanged();
}

void CardItemThumbnailLoader::cancel()
{
    if (task_) {
        task_.reset();
        emit loadingChanged();
    }
}

void CardItemThumbnailLoader::setImage(const QUrl& image)
{
    if (image_ != image) {
        image_ = image;
        emit imageChanged();
    }
}
