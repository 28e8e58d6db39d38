#include "FramePresentGate.h"

#include "OpenGlRenderer.h"

#include <QQuickWindow>
#include <chrono>
#include <optional>
#include <semaphore>
#include <utility>

namespace {

std::binary_semaphore& frameEnds()
{
    static std::binary_semaphore semaphore{1};
    return semaphore;
}

// Per render thread: whether it is inside a frame (from its start to its end), and whether it holds the gate.
// A grab draws a frame of its own, outside those: it takes no part.
thread_local bool inFrame = false;
thread_local bool holding = false;
// Whether this render thread's window draws in software, learnt at its first frame.
thread_local std::optional<bool> software;

// A frame never waits longer than this: were a window to end a frame without saying so, the others go on.
constexpr auto longestWait = std::chrono::seconds(1);

void releaseHeld()
{
    if (std::exchange(holding, false)) {
        frameEnds().release();
    }
}

bool drawsInSoftware(QQuickWindow& window)
{
    if (window.rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        return false;
    }
    const std::optional<QString> renderer = OpenGlRenderer::current();
    return renderer && OpenGlRenderer::isSoftware(*renderer);
}

} // namespace

void FramePresentGate::gate(QQuickWindow* window)
{
    static const char* const gated = "vistrelFramePresentGated";
    if (!window || window->property(gated).toBool()) {
        return;
    }
    window->setProperty(gated, true);
    QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, [] { inFrame = true; }, Qt::DirectConnection);
    // The drawing is recorded by now; what follows is the flush and the swap.
    QObject::connect(
        window, &QQuickWindow::afterRendering, window,
        [window] {
            if (!inFrame) {
                return;
            }
            if (!software) {
                software = drawsInSoftware(*window);
            }
            if (*software && !holding) {
                holding = frameEnds().try_acquire_for(longestWait);
            }
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::afterFrameEnd, window,
        [] {
            inFrame = false;
            releaseHeld();
        },
        Qt::DirectConnection);
}
