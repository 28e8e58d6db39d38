#pragma once

#include "VideoPlayer.h"

#include <QPointer>
#include <QSize>
#include <QQuickFramebufferObject>
#include <cstdlib>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_render_context;
struct mpv_render_frame_info;
class VideoRenderItem;

// The render-thread half of a VideoRenderItem: holds a client of its player's mpv core and the render
// context made on it, and draws the latest frame into the item's framebuffer. Its own client keeps the
// core alive until the context is freed here, whichever of item and player goes first.
// On a software OpenGL renderer mpv's shaders would run pixel by pixel on the processor: there mpv
// converts and scales each frame into memory instead (as its X11 output does), and the frame is copied
// into the framebuffer's texture.
class VideoRenderItemRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit VideoRenderItemRenderer(VideoRenderItem* item);
    ~VideoRenderItemRenderer() override;

    VideoRenderItemRenderer(const VideoRenderItemRenderer&) = delete;
    VideoRenderItemRenderer& operator=(const VideoRenderItemRenderer&) = delete;

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override;
    void synchronize(QQuickFramebufferObject* item) override;
    void render() override;

    // A test seam: runs on the mpv thread that tells a context of its next frame (the video output, which
    // presents that frame only once this returns), before the item hears of it. Holding it is a player
    // whose output stalls.
    using UpdateHook = void (*)();
    static void setUpdateHook(UpdateHook hook);

private:
    void attach(VideoPlayer* player, std::optional<VideoPlayer::Output> output);
    void release();
    bool handOver();
    bool adopt(VideoPlayer* player);
    static void requestUpdate(void* renderer);
    static void wakeUp(void* renderer);
    int createContext(VideoPlayer::Output output);
    void renderInMemory(QOpenGLFramebufferObject* target);
    // Until the time mpv gave the frame just drawn, for a short while at most.
    void waitForTargetTime(const mpv_render_frame_info& frame) const;
    // The movie's turn, from the change events of the renderer's own client.
    void readTurn();

    QPointer<VideoRenderItem> item_;
    // Shared with the item, which the render thread must not touch outside synchronize().
    std::shared_ptr<QAtomicInt> framesDrawn_;
    std::shared_ptr<QAtomicInt> convertsInMemory_;
    std::shared_ptr<QAtomicInt> handedOver_;
    QPointer<VideoPlayer> player_;
    mpv_handle* client_ = nullptr;
    mpv_render_context* context_ = nullptr;
    int attempts_ = 0;
    VideoPlayer::Output output_ = VideoPlayer::Output::gpu;
    bool turnedMovie_ = false;
    // Unknown until mpv has the movie's video.
    std::optional<int64_t> rotation_;
    // The frame in memory: 64-byte aligned rows, as mpv's converters want them.
    std::unique_ptr<uchar, void (*)(void*)> frame_{nullptr, &std::free};
    QSize frameSize_;
    size_t frameStride_ = 0;
};
