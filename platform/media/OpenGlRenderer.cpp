/*
 * Learns the name of the OpenGL renderer by starting this same program again with an environment
 * variable set. In that child answerProbe() sees the variable before main(), makes an EGL context
 * on the X display, prints the renderer's name and exits; probe() in the parent reads the output
 * and the exit code. current() needs no child, as it asks the Qt context already current on the
 * thread. isSoftware() classifies a name from either.
 */
#include "OpenGlRenderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr unsigned glRenderer = 0x1F01; // GL_RENDERER
// Set by probe() and tested by answerProbe(). Only its presence counts; the value is not read.
constexpr char probeVariable[] = "VISTREL_OPENGL_RENDERER_PROBE";
constexpr int probeMilliseconds = 10000;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

EGLDisplay eglDisplay(Display* display)
{
    // Naming the X11 platform spares EGL from guessing what kind of display the bare pointer is,
    // as eglGetDisplay has to. The function belongs to an extension, so it is looked up at run
    // time.
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    return getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_X11_KHR, display, nullptr)
                              : eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(display));
}

// The renderer of a context of `api` (desktop OpenGL or OpenGL ES) on a 1 × 1 off-screen surface.
std::optional<std::string> rendererOf(EGLDisplay display, EGLenum api, EGLint renderableType)
{
    // The bound API decides what kind of context eglCreateContext makes, so this comes first.
    if (!eglBindAPI(api)) {
        return std::nullopt;
    }
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderableType,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed and still match no configuration, hence the test of count.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) {
        return std::nullopt;
    }
    // Without this attribute EGL would make an OpenGL ES 1 context. It is passed for ES only.
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT,
                                          api == EGL_OPENGL_ES_API ? contextAttributes : nullptr);
    if (context == EGL_NO_CONTEXT) {
        return std::nullopt;
    }
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    std::optional<std::string> renderer;
    if (surface != EGL_NO_SURFACE && eglMakeCurrent(display, surface, surface, context)) {
        using GetString = const unsigned char* (*)(unsigned);
        const auto getString = reinterpret_cast<GetString>(eglGetProcAddress("glGetString"));
        if (const unsigned char* text = getString ? getString(glRenderer) : nullptr) {
            // Copied into the string while the context still exists, as the driver owns the text.
            renderer = reinterpret_cast<const char*>(text);
        }
        // Released first, because EGL puts off destroying a context or surface that is still
        // current.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface != EGL_NO_SURFACE) {
        eglDestroySurface(display, surface);
    }
    eglDestroyContext(display, context);
    return renderer;
}

std::optional<std::string> rendererOnDisplay()
{
    // A connection of our own: terminating EGL on a display others use would end their EGL as well.
    const std::unique_ptr<Display, DisplayCloser> x11(XOpenDisplay(nullptr));
    if (!x11) {
        return std::nullopt;
    }
    EGLDisplay display = eglDisplay(x11.get());
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        return std::nullopt;
    }
    // Desktop OpenGL first, as the video output asks for it first.
    std::optional<std::string> renderer = rendererOf(display, EGL_OPENGL_API, EGL_OPENGL_BIT);
    if (!renderer) {
        renderer = rendererOf(display, EGL_OPENGL_ES_API, EGL_OPENGL_ES2_BIT);
    }
    // Has to come before the X connection closes, which happens when x11 goes out of scope on
    // return.
    eglTerminate(display);
    eglReleaseThread();
    return renderer;
}

// Every program that plays video answers its own probe, before main() and before anything else runs.
[[gnu::constructor]] void answerProbe()
{
    if (!std::getenv(probeVariable)) {
        return;
    }
    const std::optional<std::string> renderer = rendererOnDisplay();
    if (renderer) {
        std::fputs(renderer->c_str(), stdout);
        std::fflush(stdout);
    }
    // _exit runs no exit handlers or static destructors and does not flush stdio, which is why the
    // output is flushed above.
    _exit(renderer ? 0 : 1);
}

} // namespace

std::optional<QString> OpenGlRenderer::current()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    const auto* name =
        context ? reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER)) : nullptr;
    return name ? std::optional<QString>(QString::fromUtf8(name)) : std::nullopt;
}

std::optional<QString> OpenGlRenderer::probe()
{
    // Mesa keeps a software rasteriser's code and data (some 50 MiB) loaded for good once EGL is up, so
    // the question is asked in a child process that ends at once: this program, started again.
    QProcess child;
    // Starts from the parent's environment so that the child sees the same DISPLAY.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(probeVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setStandardInputFile(QProcess::nullDevice());
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QStringLiteral("/proc/self/exe"), {});
    if (!child.waitForFinished(probeMilliseconds)) {
        // Also reached when the child did not start. The second wait collects the killed process
        // before the QProcess is destroyed.
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    const QString renderer = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || renderer.isEmpty()) {
        return std::nullopt;
    }
    return renderer;
}

bool OpenGlRenderer::isSoftware(const QString& renderer)
{
    for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
        // A substring match, since the driver may add details after the name.
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}
