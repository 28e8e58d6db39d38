#include "DisplayPlatform.h"

#include <cstdio>
#include <cstring>
#include <xcb/xcb.h>

std::optional<QString> DisplayPlatform::unavailableReason(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return std::nullopt;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return std::nullopt;
        }
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return std::nullopt;
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        return QStringLiteral("no display is set (DISPLAY)");
    }
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!answers) {
        return QStringLiteral("the display %1 does not answer").arg(QString::fromLocal8Bit(display));
    }
    return std::nullopt;
}

bool DisplayPlatform::requireDisplay(const char* program, int argc, char** argv)
{
    const std::optional<QString> reason = unavailableReason(argc, argv);
    if (reason) {
        std::fprintf(stderr, "%s: %s; it shows windows and needs one\n", program, qPrintable(*reason));
    }
    return !reason;
}

void DisplayPlatform::useOffscreenWithoutDisplay(int argc, char** argv)
{
    if (unavailableReason(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}
