#pragma once

#include <QString>
#include <optional>

// The OpenGL renderer that a video output drawing into an X11 window would get: the GL_RENDERER text of
// an EGL context on the X display, and whether it is one of Mesa's software rasterisers.
class OpenGlRenderer {
public:
    // Asked of a child process; nothing when EGL has no OpenGL (or OpenGL ES) context to offer on the
    // display named by DISPLAY.
    static std::optional<QString> probe();
    // The GL_RENDERER text of the OpenGL context current on this thread; nothing without one.
    static std::optional<QString> current();
    static bool isSoftware(const QString& renderer);
};
