#include "MovieChildWindow.h"

#include "FramePresentGate.h"
#include "VideoRenderItem.h"

#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickGraphicsConfiguration>
#include <algorithm>
#include <malloc.h>
#include <utility>

// What the page movies' windows do and why, off unless asked for (QT_LOGGING_RULES="vistrel.moviewindow=true").
Q_LOGGING_CATEGORY(movieWindowLog, "vistrel.moviewindow", QtWarningMsg)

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

// Every window of the page-movie kind, in the order made.
QList<MovieChildWindow*>& pageMovieWindows()
{
    static QList<MovieChildWindow*> windows;
    return windows;
}

// The frames each page movie draws in its own window before the page's window is watched for changes: by
// then the page has drawn what their leaving it asked for (its items let the movies go on its render thread,
// and frames already on their way to them came).
constexpr int settledFrames = 3;

// Set while a page's window is grabbed here: the frames it draws for that change nothing on screen.
std::atomic<bool> grabbing = false;

// The part of `item` that its window shows, in whole pixels: cut by its clipping ancestors and the window.
QRect shownRect(const QQuickItem& item)
{
    QRectF shown = item.mapRectToScene(item.boundingRect());
    for (const QQuickItem* parent = item.parentItem(); parent; parent = parent->parentItem()) {
        if (parent->clip()) {
            shown &= parent->mapRectToScene(parent->boundingRect());
        }
    }
    return shown.toAlignedRect() & QRect(QPoint(0, 0), item.window()->size());
}

// The pixels `pixels` of what `host` draws now.
QImage grabPixels(QQuickWindow& host, const QRect& pixels)
{
    return host.grabWindow().copy(pixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Whether `now` shows what `over` has where nothing of the movie comes through.
bool showsOver(const QImage& now, const QImage& over)
{
    if (now.size() != over.size()) {
        return false;
    }
    for (int y = 0; y < now.height(); ++y) {
        const auto* shown = reinterpret_cast<const QRgb*>(now.constScanLine(y));
        const auto* drawn = reinterpret_cast<const QRgb*>(over.constScanLine(y));
        for (int x = 0; x < now.width(); ++x) {
            if (qAlpha(drawn[x]) == 255 && shown[x] != drawn[x]) {
                return false;
            }
        }
    }
    return true;
}

// The pixels `pixels` of the frame that `host` has just drawn with OpenGL, before it is shown; on the render
// thread. Reads only those pixels, where a grab would draw the whole window again.
QImage drawnPixels(QQuickWindow& host, const QRect& pixels)
{
    const qreal ratio = host.effectiveDevicePixelRatio();
    const QSize drawn(qRound(host.width() * ratio), qRound(host.height() * ratio));
    // The window shrank since the grabs: those pixels are not all drawn now.
    if (!QRect(QPoint(0, 0), drawn).contains(pixels)) {
        return {};
    }
    QImage image(pixels.size(), QImage::Format_RGBA8888);
    host.beginExternalCommands();
    QOpenGLContext* context = QOpenGLContext::currentContext();
    QOpenGLFunctions* gl = context->functions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    // Rows packed tightly into the image's own memory, whatever the renderers left set: a row length or a
    // bound pack buffer would write elsewhere.
    GLint alignment = 4;
    GLint rowLength = 0;
    GLint packBuffer = 0;
    gl->glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    gl->glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    gl->glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl->glReadPixels(pixels.x(), drawn.height() - pixels.y() - pixels.height(), pixels.width(),
                     pixels.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(packBuffer));
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    host.endExternalCommands();
    // The window is opaque, whatever its buffer holds as alpha.
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            line[x * 4 + 3] = 255;
        }
    }
    return image.mirrored().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

MovieChildWindow::MovieChildWindow(QObject* parent) : QObject(parent)
{
}

// The part of white that comes through is the movie's share of each pixel, and the rest is what lies over it,
// as it showed on black.
QImage MovieChildWindow::drawnOverMovie(const QImage& onBlack, const QImage& onWhite)
{
    QImage over(onBlack.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < over.height(); ++y) {
        const auto* black = reinterpret_cast<const QRgb*>(onBlack.constScanLine(y));
        const auto* white = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(over.scanLine(y));
        for (int x = 0; x < over.width(); ++x) {
            // Rounded up: a pixel that the movie reaches by a single level of one channel is not the page's
            // alone, since the page draws the movie's last frame there later, not what the grabs had.
            const int through = std::clamp((qRed(white[x]) - qRed(black[x]) + qGreen(white[x]) -
                                            qGreen(black[x]) + qBlue(white[x]) - qBlue(black[x]) + 2) /
                                               3,
                                           0, 255);
            const int alpha = 255 - through;
            out[x] = qRgba(std::min(qRed(black[x]), alpha), std::min(qGreen(black[x]), alpha),
                           std::min(qBlue(black[x]), alpha), alpha);
        }
    }
    return over;
}

MovieChildWindow::~MovieChildWindow()
{
    pageMovieWindows().removeOne(this);
    disconnect(renderConnection_);
    {
        // A frame of the page's window may be checked on its render thread still, or about to be.
        const std::lock_guard lock(renderGuard_->mutex);
        renderGuard_->owner = nullptr;
    }
    contentObject_.reset();
    delete window_;
}

void MovieChildWindow::setKind(Kind kind)
{
    if (kind == kind_) {
        return;
    }
    kind_ = kind;
    if (kind == PageMovie) {
        pageMovieWindows().append(this);
    } else {
        pageMovieWindows().removeOne(this);
    }
    emit kindChanged();
}

VideoPlayer* MovieChildWindow::player() const
{
    return player_;
}

void MovieChildWindow::setFrame(QQuickItem* frame)
{
    if (frame == frame_) {
        return;
    }
    // The movie goes back to the frame it came from.
    if (active_) {
        close();
        dropShots();
    }
    frame_ = frame;
    emit frameChanged();
    if (active_) {
        awaitMovie();
    }
}

void MovieChildWindow::setBackdrop(QQuickItem* backdrop)
{
    if (backdrop == backdrop_) {
        return;
    }
    backdrop_ = backdrop;
    emit backdropChanged();
}

QUrl MovieChildWindow::backdropShot() const
{
    return backdropGrab_ && shotsTaken_ == 2 ? backdropGrab_->url() : QUrl();
}

QUrl MovieChildWindow::frameShot() const
{
    return frameGrab_ && shotsTaken_ == 2 ? frameGrab_->url() : QUrl();
}

void MovieChildWindow::setContent(QQmlComponent* content)
{
    if (content == content_) {
        return;
    }
    content_ = content;
    emit contentChanged();
}

void MovieChildWindow::setActive(bool active)
{
    if (active == active_) {
        return;
    }
    active_ = active;
    qCDebug(movieWindowLog) << objectName() << (active ? "active" : "inactive");
    if (active) {
        awaitMovie();
    } else {
        close();
        dropShots();
        // The page under the others changed as this one went: they open again on new grabs.
        if (kind_ == PageMovie) {
            for (MovieChildWindow* window : pageMovies()) {
                window->retake();
            }
        }
    }
    emit activeChanged();
}

void MovieChildWindow::retake()
{
    if (!active_) {
        return;
    }
    close();
    dropShots();
    awaitMovie();
}

void MovieChildWindow::awaitMovie()
{
    disconnect(awaitConnection_);
    if (!frame_ || !frame_->window()) {
        qCDebug(movieWindowLog) << objectName() << "waits for nothing: no frame in a window";
        return;
    }
    // The grab shows the frame's movie once it has drawn a frame or two of its own since now: its picture
    // may still be an older movie's, or none after a resize.
    const VideoRenderItem* video = movieIn(frame_);
    awaitedFrames_ = (video ? video->framesDrawn() : 0) + 2;
    awaitConnection_ = connect(frame_->window(), &QQuickWindow::frameSwapped, this, [this] {
        // Frames queued before the wait ended do not count.
        if (!awaitConnection_) {
            return;
        }
        const VideoRenderItem* video = frame_ ? movieIn(frame_) : nullptr;
        if (video && video->framesDrawn() >= awaitedFrames_) {
            disconnect(awaitConnection_);
            // Only a movie converted in memory can move to another window's renderer as it plays; drawn
            // with OpenGL, the page's redraw costs little anyway.
            if (video->convertsInMemory()) {
                take();
            } else {
                qCDebug(movieWindowLog) << objectName() << "stays in the page: its movie is drawn with OpenGL";
            }
        }
    }, Qt::QueuedConnection);
}

void MovieChildWindow::take()
{
    if (kind_ == PageMovie) {
        grabPage();
        return;
    }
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

void MovieChildWindow::shotTaken(int generation)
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
        if (!awaitConnection_) {
            return;
        }
        disconnect(awaitConnection_);
        malloc_trim(0);
        open();
    }, Qt::QueuedConnection);
}

void MovieChildWindow::grabPage()
{
    VideoRenderItem* video = frame_ ? movieIn(frame_) : nullptr;
    QQuickWindow* host = frame_ ? frame_->window() : nullptr;
    if (!video || !host) {
        return;
    }
    const QRect area = shownRect(*video);
    // A page movie that the page does not show (scrolled away) goes on drawing the page's window: then
    // none of them opens, since that window is drawn for each frame anyway and could not be watched. This
    // one looks again a few frames later: nothing else tells it when that movie is shown again or gone.
    const QList<MovieChildWindow*> windows = pageMovies();
    if (std::any_of(windows.cbegin(), windows.cend(), [](const MovieChildWindow* window) {
            const VideoRenderItem* movie = window->frame_ ? movieIn(window->frame_, false) : nullptr;
            return !movie || shownRect(*movie).isEmpty();
        })) {
        qCDebug(movieWindowLog) << objectName() << "waits: a page movie is out of sight";
        awaitMovie();
        return;
    }
    const qreal ratio = host->effectiveDevicePixelRatio();
    const QRect pixels((QPointF(area.topLeft()) * ratio).toPoint(), (QSizeF(area.size()) * ratio).toSize());
    const auto grab = [&](const QColor& cover) {
        video->setCover(cover);
        return grabPixels(*host, pixels);
    };
    grabbing = true;
    picture_ = grab(QColor());
    const QImage onBlack = grab(Qt::black);
    const QImage onWhite = grab(Qt::white);
    video->setCover(QColor());
    grabbing = false;
    overMovie_ = drawnOverMovie(onBlack, onWhite);
    pagePixels_ = pixels;
    checked_ = false;
    for (QImage* image : {&picture_, &overMovie_}) {
        image->setDevicePixelRatio(ratio);
    }
    player_ = video->player();
    movieSize_ = video->size();
    movieTransform_ =
        QMatrix4x4(video->itemTransform(nullptr, nullptr) * QTransform::fromTranslate(-area.x(), -area.y()));
    movieArea_ = area;
    qCDebug(movieWindowLog) << objectName() << "grabbed the page at" << area;
    emit shotsChanged();
    open();
}

void MovieChildWindow::dropShots()
{
    ++generation_;
    const bool had = shotsTaken_ == 2 || !picture_.isNull() || !overMovie_.isNull();
    shotsTaken_ = 0;
    backdropGrab_.reset();
    frameGrab_.reset();
    picture_ = QImage();
    overMovie_ = QImage();
    player_ = nullptr;
    if (had) {
        emit shotsChanged();
    }
}

void MovieChildWindow::open()
{
    if (!frame_ || !frame_->window() || !content_) {
        qCDebug(movieWindowLog) << objectName() << "cannot open: no frame in a window or no content";
        return;
    }
    host_ = frame_->window();
    window_ = new QQuickWindow;
    window_->setObjectName(objectName());
    // Gated before anything else here is connected to their frames.
    FramePresentGate::gate(host_);
    FramePresentGate::gate(window_);
    if (kind_ == PageMovie) {
        // One opaque movie under pictures blended over it, drawn in that order: no depth or stencil
        // buffer as large as the window is needed.
        QSurfaceFormat format = window_->format();
        format.setDepthBufferSize(0);
        format.setStencilBufferSize(0);
        window_->setFormat(format);
    } else {
        // What little lies under the movie is drawn before it: no depth buffer to clear, write and test for
        // each pixel.
        QQuickGraphicsConfiguration configuration = window_->graphicsConfiguration();
        configuration.setDepthBufferFor2D(false);
        window_->setGraphicsConfiguration(configuration);
    }
    // A click on its buttons leaves the keyboard with the page's window.
    window_->setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                      (kind_ == PageMovie ? Qt::WindowTransparentForInput : Qt::WindowFlags()));
    window_->setParent(host_);
    QQmlContext* context = content_->creationContext() ? content_->creationContext()
                                                       : QQmlEngine::contextForObject(this);
    contentObject_.reset(content_->beginCreate(context));
    if (auto* item = qobject_cast<QQuickItem*>(contentObject_.get())) {
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        item->setParentItem(window_->contentItem());
    }
    content_->completeCreate();
    if (kind_ == PageMovie) {
        window_->setGeometry(movieArea_);
        if (auto* item = qobject_cast<QQuickItem*>(contentObject_.get())) {
            item->setSize(movieArea_.size());
        }
        // Runs on the host's render thread, which does not wait for the main thread.
        renderGuard_->owner = this;
        renderConnection_ = connect(
            host_, &QQuickWindow::afterRendering, host_,
            [guard = renderGuard_] {
                const std::lock_guard lock(guard->mutex);
                if (guard->owner) {
                    guard->owner->pageRendered();
                }
            },
            Qt::DirectConnection);
    } else {
        follow();
        // The page's window draws a frame whenever anything in it moves: the window then follows the frame.
        hostConnection_ = connect(host_, &QQuickWindow::afterAnimating, this, &MovieChildWindow::follow);
    }
    connect(window_.data(), &QQuickWindow::frameSwapped, this, &MovieChildWindow::frameDrawn,
            Qt::QueuedConnection);
    window_->show();
    emit windowChanged();
}

void MovieChildWindow::close()
{
    disconnect(awaitConnection_);
    disconnect(hostConnection_);
    disconnect(renderConnection_);
    watching_ = false;
    {
        // Waits for a frame of the page's window being checked against the grabs, which go next.
        const std::lock_guard lock(renderGuard_->mutex);
    }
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
    // A page movie's item has no binding that takes it back.
    if (movieWasShown && window_ && frame_) {
        VideoRenderItem* taken = movieIn(window_->contentItem());
        VideoRenderItem* own = movieIn(frame_, false);
        if (taken && own && !own->player()) {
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

void MovieChildWindow::follow()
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

void MovieChildWindow::frameDrawn()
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
    const VideoRenderItem* video = movieIn(window_->contentItem());
    if (kind_ == PageMovie && movieShown_ && !watching_ && video && video->framesDrawn() >= settledFrames) {
        // May open this window again on new grabs.
        settle();
        return;
    }
    if (movieShown_) {
        return;
    }
    if (video && video->framesDrawn() > 0) {
        movieShown_ = true;
        qCDebug(movieWindowLog) << objectName() << "shows its movie";
        emit movieShownChanged();
        // The frame's picture is not shown again: its memory goes.
        frameGrab_.reset();
        picture_ = QImage();
        emit shotsChanged();
        // So do the grabs' buffers and the page's copy of the movie.
        malloc_trim(0);
    }
}

QList<MovieChildWindow*> MovieChildWindow::pageMovies() const
{
    QQuickWindow* const host = frame_ && frame_->window() ? frame_->window() : host_.data();
    QList<MovieChildWindow*> windows;
    for (MovieChildWindow* window : std::as_const(pageMovieWindows())) {
        if (host && window->active_ && window->frame_ && window->frame_->window() == host) {
            windows.append(window);
        }
    }
    return windows;
}

void MovieChildWindow::settle()
{
    const QList<MovieChildWindow*> windows = pageMovies();
    const auto settled = [](const MovieChildWindow* window) {
        const VideoRenderItem* video = window->window_ ? movieIn(window->window_->contentItem()) : nullptr;
        return window->movieShown_ && video && video->framesDrawn() >= settledFrames;
    };
    if (!std::all_of(windows.cbegin(), windows.cend(), settled)) {
        return;
    }
    // A change the page drew while the movies moved out of it came with the frames not watched: then
    // they all open again on new grabs.
    if (!std::all_of(windows.cbegin(), windows.cend(),
                     [](MovieChildWindow* window) { return window->pageUnchanged(); })) {
        qCDebug(movieWindowLog) << objectName() << "settling: the page changed, all grab it again";
        for (MovieChildWindow* window : windows) {
            window->retake();
        }
        return;
    }
    qCDebug(movieWindowLog) << objectName() << "settled: the page is watched";
    // From now on the page's window has nothing to draw for its movies: a frame it draws may show a change.
    // One of them may be watched already, its frames checked on the render thread meanwhile.
    for (MovieChildWindow* window : windows) {
        const std::lock_guard lock(window->renderGuard_->mutex);
        window->watchedPage_ = QImage();
        window->watching_ = true;
    }
}

bool MovieChildWindow::pageUnchanged()
{
    // Checked already, and watched since.
    if (std::exchange(checked_, true)) {
        return true;
    }
    QQuickWindow* host = frame_ ? frame_->window() : nullptr;
    if (!host || overMovie_.isNull()) {
        return false;
    }
    grabbing = true;
    const QImage page = grabPixels(*host, pagePixels_);
    grabbing = false;
    // Where nothing of the movie comes through, the page draws now what it drew for the grabs; elsewhere it
    // draws the movie's last frame, which the grabs did not show.
    return showsOver(page, overMovie_);
}

void MovieChildWindow::pageRendered()
{
    if (grabbing || !watching_) {
        return;
    }
    // The page draws on for what moves away from its movies: only its pixels over this one tell a change
    // there, read where the page draws with OpenGL (elsewhere, each frame counts as one). The first frame
    // drawn shows what the grabs did where no movie comes through, and the next ones that frame.
    if (host_ && host_->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL) {
        QImage now = drawnPixels(*host_, pagePixels_);
        if (watchedPage_.isNull() ? showsOver(now, overMovie_) : now == watchedPage_) {
            watchedPage_ = std::move(now);
            return;
        }
    }
    watching_ = false;
    QMetaObject::invokeMethod(this, [this] {
        qCDebug(movieWindowLog) << objectName() << "the page drew a change over it: all grab it again";
        for (MovieChildWindow* window : pageMovies()) {
            window->retake();
        }
    }, Qt::QueuedConnection);
}
