#include "QuickLookChildWindow.h"

#include "VideoRenderItem.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickGraphicsConfiguration>
#include <malloc.h>
#include <utility>

namespace {

// The movie item under `item` that draws a player (or any, when `playing` is false), if there is one.
VideoRenderItem* movieIn(QQuickItem* item, bool playing = true)
{
    if (auto* video = qobject_cast<VideoRenderItem*>(item); video && (video->player() || !playing)) {
        return video;
    }
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children) {
        if (VideoRenderItem* video = movieIn(child, playing)) {
            return video;
        }
    }
    return nullptr;
}

} // namespace

QuickLookChildWindow::QuickLookChildWindow(QObject* parent) : QObject(parent)
{
}

QuickLookChildWindow::~QuickLookChildWindow()
{
    contentObject_.reset();
    delete window_;
}

void QuickLookChildWindow::setFrame(QQuickItem* frame)
{
    if (frame == frame_) {
        return;
    }
    frame_ = frame;
    emit frameChanged();
    retake();
}

void QuickLookChildWindow::setBackdrop(QQuickItem* backdrop)
{
    if (backdrop == backdrop_) {
        return;
    }
    backdrop_ = backdrop;
    emit backdropChanged();
}

QUrl QuickLookChildWindow::backdropShot() const
{
    return backdropGrab_ && shotsTaken_ == 2 ? backdropGrab_->url() : QUrl();
}

QUrl QuickLookChildWindow::frameShot() const
{
    return frameGrab_ && shotsTaken_ == 2 ? frameGrab_->url() : QUrl();
}

void QuickLookChildWindow::setContent(QQmlComponent* content)
{
    if (content == content_) {
        return;
    }
    content_ = content;
    emit contentChanged();
}

void QuickLookChildWindow::setActive(bool active)
{
    if (active == active_) {
        return;
    }
    active_ = active;
    if (active) {
        awaitMovie();
    } else {
        close();
        dropShots();
    }
    emit activeChanged();
}

void QuickLookChildWindow::retake()
{
    if (!active_) {
        return;
    }
    close();
    dropShots();
    awaitMovie();
}

void QuickLookChildWindow::awaitMovie()
{
    disconnect(awaitConnection_);
    if (!frame_ || !frame_->window()) {
        return;
    }
    // The grab shows the frame's movie once it has drawn a frame or two of its own since now: its picture
    // may still be an older movie's, or none after a resize.
    const VideoRenderItem* video = movieIn(frame_);
    awaitedFrames_ = (video ? video->framesDrawn() : 0) + 2;
    awaitConnection_ = connect(frame_->window(), &QQuickWindow::frameSwapped, this, [this] {
        const VideoRenderItem* video = frame_ ? movieIn(frame_) : nullptr;
        if (video && video->framesDrawn() >= awaitedFrames_) {
            disconnect(awaitConnection_);
            // Only a movie converted in memory can move to another window's renderer as it plays; drawn
            // with OpenGL, the page's redraw costs little anyway.
            if (video->convertsInMemory()) {
                take();
            }
        }
    }, Qt::QueuedConnection);
}

void QuickLookChildWindow::take()
{
    if (!frame_ || !backdrop_) {
        return;
    }
    const int generation = ++generation_;
    backdropGrab_ = backdrop_->grabToImage();
    frameGrab_ = frame_->grabToImage();
    for (const QSharedPointer<QQuickItemGrabResult>& grab : {backdropGrab_, frameGrab_}) {
        if (grab) {
            connect(grab.data(), &QQuickItemGrabResult::ready, this, [this, generation] { shotTaken(generation); });
        }
    }
}

void QuickLookChildWindow::shotTaken(int generation)
{
    if (generation != generation_ || ++shotsTaken_ < 2) {
        return;
    }
    emit shotsChanged();
    if (!frame_ || !frame_->window()) {
        return;
    }
    // The page lets the grabs' own buffers go with its next frame: the window opens after that, with
    // that memory given back, so that it is not held on top of the window's own.
    awaitConnection_ = connect(frame_->window(), &QQuickWindow::frameSwapped, this, [this] {
        disconnect(awaitConnection_);
        malloc_trim(0);
        open();
    }, Qt::QueuedConnection);
}

void QuickLookChildWindow::dropShots()
{
    ++generation_;
    const bool had = shotsTaken_ == 2;
    shotsTaken_ = 0;
    backdropGrab_.reset();
    frameGrab_.reset();
    if (had) {
        emit shotsChanged();
    }
}

void QuickLookChildWindow::open()
{
    if (!frame_ || !frame_->window() || !content_) {
        return;
    }
    host_ = frame_->window();
    window_ = new QQuickWindow;
    // What little lies under the movie is drawn before it: no depth buffer to clear, write and test for
    // each pixel.
    QQuickGraphicsConfiguration configuration = window_->graphicsConfiguration();
    configuration.setDepthBufferFor2D(false);
    window_->setGraphicsConfiguration(configuration);
    // A click on its buttons leaves the keyboard with the page's window.
    window_->setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window_->setParent(host_);
    QQmlContext* context = content_->creationContext() ? content_->creationContext()
                                                       : QQmlEngine::contextForObject(this);
    contentObject_.reset(content_->beginCreate(context));
    if (auto* item = qobject_cast<QQuickItem*>(contentObject_.get())) {
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        item->setParentItem(window_->contentItem());
    }
    content_->completeCreate();
    follow();
    // The page's window draws a frame whenever anything in it moves: the window then follows the frame.
    hostConnection_ = connect(host_, &QQuickWindow::afterAnimating, this, &QuickLookChildWindow::follow);
    connect(window_.data(), &QQuickWindow::frameSwapped, this, &QuickLookChildWindow::frameDrawn,
            Qt::QueuedConnection);
    window_->show();
    emit windowChanged();
}

void QuickLookChildWindow::close()
{
    disconnect(awaitConnection_);
    disconnect(hostConnection_);
    const bool wasShown = std::exchange(shown_, false);
    const bool movieWasShown = std::exchange(movieShown_, false);
    // The page's panel takes its movie back before this window goes, so that the movie goes on where it
    // was: once this window showed it, the page's panel takes it as it is drawn again; before, at once.
    if (movieWasShown) {
        emit movieShownChanged();
    } else if (wasShown && window_ && frame_) {
        VideoRenderItem* taken = movieIn(window_->contentItem());
        VideoRenderItem* own = movieIn(frame_, false);
        if (taken && own) {
            own->setPlayer(taken->player());
        }
    }
    if (wasShown) {
        emit shownChanged();
    }
    contentObject_.reset();
    if (window_) {
        delete window_;
        emit windowChanged();
    }
}

void QuickLookChildWindow::follow()
{
    if (!window_ || !frame_) {
        return;
    }
    const QRectF rect = frame_->mapRectToScene(QRectF(0, 0, frame_->width(), frame_->height()));
    const QRect geometry = rect.toAlignedRect();
    const QRectF inWindow = rect.translated(-geometry.topLeft());
    if (window_->geometry() != geometry) {
        window_->setGeometry(geometry);
    }
    if (auto* item = qobject_cast<QQuickItem*>(contentObject_.get())) {
        item->setSize(geometry.size());
    }
    if (inWindow != frameRect_) {
        frameRect_ = inWindow;
        emit frameRectChanged();
    }
}

void QuickLookChildWindow::frameDrawn()
{
    if (!window_) {
        return;
    }
    if (!shown_) {
        shown_ = true;
        // What setting up this window's first frame used and let go is given back at once: freed memory
        // would otherwise stay with the process on top of what both windows hold.
        malloc_trim(0);
        emit shownChanged();
        return;
    }
    if (movieShown_) {
        return;
    }
    if (const VideoRenderItem* video = movieIn(window_->contentItem()); video && video->framesDrawn() > 0) {
        movieShown_ = true;
        emit movieShownChanged();
        // The frame's picture is not shown again: its memory goes.
        frameGrab_.reset();
        emit shotsChanged();
        // So do the grabs' buffers and the page's copy of the movie.
        malloc_trim(0);
    }
}
