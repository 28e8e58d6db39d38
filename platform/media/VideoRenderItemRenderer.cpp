#include "VideoRenderItemRenderer.h"

#include "OpenGlRenderer.h"
#include "VideoPlayer.h"
#include "VideoRenderItem.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mpv/client.h>
#include <mpv/render_gl.h>
#include <thread>
#include <utility>

namespace {

// A second item taking a player frees the first one's context a frame later at most: try a few frames.
constexpr int attachAttempts = 10;
// mpv draws a frame ahead of its time (by its "video-timing-offset", 50 ms unless changed) and would hold
// the render call until then, or for as long as its video output stays behind: the scene graph would be
// held by the player. The wait is ours instead, and never longer than this.
constexpr std::chrono::microseconds longestWaitForTargetTime = std::chrono::milliseconds(50);

std::atomic<VideoRenderItemRenderer::UpdateHook> updateHook{nullptr};

void* procAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

// Schedules a repaint of the item on the GUI thread, if it still exists by then.
void updateLater(const QPointer<VideoRenderItem>& item)
{
    QMetaObject::invokeMethod(qApp, [item] {
        if (item) {
            item->update();
        }
    });
}

// In-memory render contexts left by an item whose player another item took, for that item's renderer
// (on another window's render thread, maybe) to go on with. Keyed by player, which is only compared.
struct HandedContext {
    mpv_handle* client = nullptr;
    mpv_render_context* context = nullptr;
    std::optional<int64_t> rotation;
};
QMutex handedMutex;
QHash<const VideoPlayer*, HandedContext>& handedContexts()
{
    static QHash<const VideoPlayer*, HandedContext> contexts;
    return contexts;
}

// Frees a context left for a player that nobody took up, before the player goes.
void freeHandedContext(const VideoPlayer* player)
{
    HandedContext handed;
    {
        QMutexLocker locker(&handedMutex);
        handed = handedContexts().take(player);
    }
    if (handed.context) {
        mpv_render_context_free(handed.context);
        mpv_destroy(handed.client);
    }
}

} // namespace

VideoRenderItemRenderer::VideoRenderItemRenderer(VideoRenderItem* item)
    : item_(item), framesDrawn_(item->frameCounter()), convertsInMemory_(item->inMemoryFlag()),
      handedOver_(item->handedOverFlag())
{
}

VideoRenderItemRenderer::~VideoRenderItemRenderer()
{
    if (!handOver()) {
        release();
    }
}

bool VideoRenderItemRenderer::handOver()
{
    if (!handedOver_->loadRelaxed() || !context_ || !player_ || output_ != VideoPlayer::Output::software) {
        return false;
    }
    mpv_render_context_set_update_callback(context_, nullptr, nullptr);
    mpv_set_wakeup_callback(client_, nullptr, nullptr);
    {
        QMutexLocker locker(&handedMutex);
        handedContexts().insert(player_.data(), {client_, context_, rotation_});
    }
    // A player that goes before anyone takes its context up frees it with itself.
    QMetaObject::invokeMethod(player_.data(), [player = player_.data()] {
        QObject::connect(player, &QObject::destroyed, player, [player] { freeHandedContext(player); });
    });
    context_ = nullptr;
    client_ = nullptr;
    frame_.reset();
    player_ = nullptr;
    return true;
}

bool VideoRenderItemRenderer::adopt(VideoPlayer* player)
{
    QMutexLocker locker(&handedMutex);
    const HandedContext handed = handedContexts().take(player);
    if (!handed.context) {
        return false;
    }
    client_ = handed.client;
    context_ = handed.context;
    rotation_ = handed.rotation;
    output_ = VideoPlayer::Output::software;
    return true;
}

QOpenGLFramebufferObject* VideoRenderItemRenderer::createFramebufferObject(const QSize& size)
{
    return new QOpenGLFramebufferObject(size);
}

void VideoRenderItemRenderer::synchronize(QQuickFramebufferObject* item)
{
    // The GUI thread is blocked here: the item and its player can be read.
    VideoPlayer* player = static_cast<VideoRenderItem*>(item)->player();
    const bool turned = std::exchange(turnedMovie_, false) && player == player_;
    // A context left with no player is one whose player was destroyed: it still holds the core and its last
    // frame, and goes now.
    if (player != player_ || (player && !context_) || (!player && context_) || turned) {
        // The GUI thread waits: the player learns at once that its frames have no target, before mpv
        // reports the video it drops for that.
        if (!handOver()) {
            if (player_ && context_) {
                player_->renderTargetDetached();
            }
            release();
        }
        attach(player, turned ? std::optional(VideoPlayer::Output::gpu) : std::nullopt);
    }
}

void VideoRenderItemRenderer::attach(VideoPlayer* player, std::optional<VideoPlayer::Output> output)
{
    player_ = player;
    if (!player || !player->renderCore()) {
        return;
    }
    // The context another item left goes on drawing the player where it was: it never lost its target.
    if (!output && adopt(player)) {
        convertsInMemory_->storeRelaxed(1);
        attempts_ = 0;
        mpv_render_context_set_update_callback(context_, &VideoRenderItemRenderer::requestUpdate, this);
        mpv_set_wakeup_callback(client_, &VideoRenderItemRenderer::wakeUp, this);
        updateLater(item_);
        return;
    }
    client_ = mpv_create_client(player->renderCore(), nullptr);
    if (!client_) {
        return;
    }
    // This client holds the core and hears of the movie's turn, nothing else.
    for (int event = MPV_EVENT_SHUTDOWN; event <= MPV_EVENT_HOOK; ++event) {
        mpv_request_event(client_, mpv_event_id(event), event == MPV_EVENT_PROPERTY_CHANGE);
    }
    mpv_observe_property(client_, 0, "video-params/rotate", MPV_FORMAT_INT64);
    rotation_.reset();
    // The context this thread draws with decides; the variable forces one way or the other.
    output_ = output.value_or(
        VideoPlayer::chooseOutput(qEnvironmentVariable("VISTREL_VIDEO_OUTPUT"), &OpenGlRenderer::current).output);
    if (const int error = createContext(output_); error < 0) {
        context_ = nullptr;
        mpv_destroy(client_);
        client_ = nullptr;
        if (++attempts_ < attachAttempts) {
            updateLater(item_);
        } else {
            const QString message =
                QStringLiteral("The video cannot be drawn: %1").arg(mpv_error_string(error));
            QMetaObject::invokeMethod(qApp, [item = item_, message] {
                if (item) {
                    emit item->failed(message);
                }
            });
        }
        return;
    }
    convertsInMemory_->storeRelaxed(output_ == VideoPlayer::Output::software);
    attempts_ = 0;
    mpv_render_context_set_update_callback(context_, &VideoRenderItemRenderer::requestUpdate, this);
    mpv_set_wakeup_callback(client_, &VideoRenderItemRenderer::wakeUp, this);
    QMetaObject::invokeMethod(player, &VideoPlayer::renderTargetAttached);
}

int VideoRenderItemRenderer::createContext(VideoPlayer::Output output)
{
    int advancedControl = 0;
    if (output == VideoPlayer::Output::software) {
        mpv_render_param parameters[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
            {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        return mpv_render_context_create(&context_, client_, parameters);
    }
    mpv_opengl_init_params glInit{&procAddress, nullptr};
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    return mpv_render_context_create(&context_, client_, parameters);
}

void VideoRenderItemRenderer::release()
{
    if (context_) {
        mpv_render_context_set_update_callback(context_, nullptr, nullptr);
        mpv_render_context_free(context_);
        context_ = nullptr;
        if (player_) {
            QMetaObject::invokeMethod(player_.data(), &VideoPlayer::renderTargetDetached);
        }
    }
    if (client_) {
        mpv_set_wakeup_callback(client_, nullptr, nullptr);
        mpv_destroy(client_);
        client_ = nullptr;
    }
    frame_.reset();
    player_ = nullptr;
}

void VideoRenderItemRenderer::setUpdateHook(UpdateHook hook)
{
    updateHook.store(hook);
}

void VideoRenderItemRenderer::requestUpdate(void* renderer)
{
    if (const UpdateHook hook = updateHook.load()) {
        hook();
    }
    // Called on one of mpv's threads; the renderer outlives its context's callbacks.
    QMetaObject::invokeMethod(qApp, [item = static_cast<VideoRenderItemRenderer*>(renderer)->item_] {
        if (item) {
            item->frameReady();
        }
    });
}

void VideoRenderItemRenderer::wakeUp(void* renderer)
{
    // The movie's turn changed: a frame held back for it can be drawn now.
    updateLater(static_cast<VideoRenderItemRenderer*>(renderer)->item_);
}

void VideoRenderItemRenderer::render()
{
    QOpenGLFramebufferObject* target = framebufferObject();
    if (!context_) {
        // An item of another window draws the movie on over this one: the last frame stays, shown as the
        // movie comes back.
        if (handedOver_->loadRelaxed() == 2) {
            return;
        }
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // What mpv has for us, asked before the render call takes it.
    mpv_render_frame_info next{};
    mpv_render_context_get_info(context_, {MPV_RENDER_PARAM_NEXT_FRAME_INFO, &next});
    if (output_ == VideoPlayer::Output::software) {
        readTurn();
        // mpv converts in memory only what needs no turn (it aborts on a turned frame): a new frame waits
        // until the turn is known, and a turned movie goes through OpenGL, from the next synchronisation on.
        if (!rotation_ && (next.flags & MPV_RENDER_FRAME_INFO_PRESENT)) {
            return;
        }
        if (turnedMovie_ || (rotation_ && *rotation_ % 360 != 0)) {
            turnedMovie_ = true;
            updateLater(item_);
            return;
        }
    }
    if (output_ == VideoPlayer::Output::software) {
        renderInMemory(target);
    } else {
        mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        int blockForTargetTime = 0;
        mpv_render_param parameters[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(context_, parameters);
    }
    waitForTargetTime(next);
    QQuickOpenGLUtils::resetOpenGLState();
    framesDrawn_->fetchAndAddRelaxed(1);
}

void VideoRenderItemRenderer::waitForTargetTime(const mpv_render_frame_info& frame) const
{
    // A redraw, or no new frame, has no time of its own.
    if (!(frame.flags & MPV_RENDER_FRAME_INFO_PRESENT) || (frame.flags & MPV_RENDER_FRAME_INFO_REDRAW)) {
        return;
    }
    const std::chrono::microseconds early(frame.target_time - mpv_get_time_us(client_));
    if (early.count() > 0) {
        std::this_thread::sleep_for(std::min(early, longestWaitForTargetTime));
    }
}

void VideoRenderItemRenderer::renderInMemory(QOpenGLFramebufferObject* target)
{
    constexpr size_t alignment = 64;
    if (target->size() != frameSize_ || !frame_) {
        frameSize_ = target->size();
        frameStride_ = (size_t(frameSize_.width()) * 4 + alignment - 1) / alignment * alignment;
        frame_.reset(static_cast<uchar*>(std::aligned_alloc(alignment, frameStride_ * size_t(frameSize_.height()))));
        if (!frame_) {
            return;
        }
    }
    int size[2] = {frameSize_.width(), frameSize_.height()};
    size_t stride = frameStride_;
    int blockForTargetTime = 0;
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, frame_.get()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(context_, parameters) < 0) {
        return;
    }
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glBindTexture(GL_TEXTURE_2D, target->texture());
    // The fourth byte of each pixel is left undefined: the texture reads it as opaque.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, int(frameStride_ / 4));
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frameSize_.width(), frameSize_.height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, frame_.get());
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void VideoRenderItemRenderer::readTurn()
{
    // Read without waiting: asking the core would hold this thread for as long as a stalled video output
    // holds the core.
    for (const mpv_event* event = mpv_wait_event(client_, 0); event->event_id != MPV_EVENT_NONE;
         event = mpv_wait_event(client_, 0)) {
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            const auto* property = static_cast<const mpv_event_property*>(event->data);
            rotation_ = property->format == MPV_FORMAT_INT64
                            ? std::optional(*static_cast<const int64_t*>(property->data))
                            : std::nullopt;
        }
    }
}
