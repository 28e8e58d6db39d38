#pragma once

#include <QPointer>
#include <QQuickFramebufferObject>
#include <memory>

struct mpv_handle;
struct mpv_render_context;
class VideoPlayer;
class VideoRenderItem;

// The render-thread half of a VideoRenderItem: holds a client of its player's mpv core and the render
// context made on it, and draws the latest frame into the item's framebuffer. Its own client keeps the
// core alive until the context is freed here, whichever of item and player goes first.
class VideoRenderItemRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit VideoRenderItemRenderer(VideoRenderItem* item);
    ~VideoRenderItemRenderer() override;

    VideoRenderItemRenderer(const VideoRenderItemRenderer&) = delete;
    VideoRenderItemRenderer& operator=(const VideoRenderItemRenderer&) = delete;

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override;
    void synchronize(QQuickFramebufferObject* item) override;
    void render() override;

private:
    void attach(VideoPlayer* player);
    void release();
    static void requestUpdate(void* renderer);

    QPointer<VideoRenderItem> item_;
    // Shared with the item, which the render thread must not touch outside synchronize().
    std::shared_ptr<QAtomicInt> framesDrawn_;
    QPointer<VideoPlayer> player_;
    mpv_handle* client_ = nullptr;
    mpv_render_context* context_ = nullptr;
    int attempts_ = 0;
};
