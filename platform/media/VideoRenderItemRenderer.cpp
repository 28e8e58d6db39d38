#include "VideoRenderItemRenderer.h"

#include "VideoPlayer.h"
#include "VideoRenderItem.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <mpv/client.h>
#include <mpv/render_gl.h>

namespace {

// A second item taking a player frees the first one's context a frame later at most: try a few frames.
constexpr int attachAttempts = 10;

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

} // namespace

VideoRenderItemRenderer::VideoRenderItemRenderer(VideoRenderItem* item)
    : item_(item), framesDrawn_(item->frameCounter())
{
}

VideoRenderItemRenderer::~VideoRenderItemRenderer()
{
    release();
}

QOpenGLFramebufferObject* VideoRenderItemRenderer::createFramebufferObject(const QSize& size)
{
    return new QOpenGLFramebufferObject(size);
}

void VideoRenderItemRenderer::synchronize(QQuickFramebufferObject* item)
{
    // The GUI thread is blocked here: the item and its player can be read.
    VideoPlayer* player = static_cast<VideoRenderItem*>(item)->player();
    if (player != player_ || (player && !context_)) {
        // The GUI thread waits: the player learns at once that its frames have no target, before mpv
        // reports the video it drops for that.
        if (player_ && context_) {
            player_->renderTargetDetached();
        }
        release();
        attach(player);
    }
}

void VideoRenderItemRenderer::attach(VideoPlayer* player)
{
    player_ = player;
    if (!player || !player->renderCore()) {
        return;
    }
    client_ = mpv_create_client(player->renderCore(), nullptr);
    if (!client_) {
        return;
    }
    // This client only holds the core; it reads no events.
    for (int event = MPV_EVENT_SHUTDOWN; event <= MPV_EVENT_HOOK; ++event) {
        mpv_request_event(client_, mpv_event_id(event), 0);
    }
    mpv_opengl_init_params glInit{&procAddress, nullptr};
    int advancedControl = 0;
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (const int error = mpv_render_context_create(&context_, client_, parameters); error < 0) {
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
    attempts_ = 0;
    mpv_render_context_set_update_callback(context_, &VideoRenderItemRenderer::requestUpdate, this);
    QMetaObject::invokeMethod(player, &VideoPlayer::renderTargetAttached);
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
        mpv_destroy(client_);
        client_ = nullptr;
    }
    player_ = nullptr;
}

void VideoRenderItemRenderer::requestUpdate(void* renderer)
{
    // Called on one of mpv's threads; the renderer outlives its context's callbacks.
    updateLater(static_cast<VideoRenderItemRenderer*>(renderer)->item_);
}

void VideoRenderItemRenderer::render()
{
    QOpenGLFramebufferObject* target = framebufferObject();
    if (!context_) {
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
    int flipY = 0;
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(context_, parameters);
    QQuickOpenGLUtils::resetOpenGLState();
    framesDrawn_->fetchAndAddRelaxed(1);
}
