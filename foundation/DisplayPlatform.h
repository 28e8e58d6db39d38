#pragma once

#include <QString>
#include <optional>

// The window system that a QGuiApplication is about to connect to, checked before it is made: Qt ends a
// process that reaches no display with an abort, where a program over ssh or from a timer should say why.
class DisplayPlatform {
public:
    // Why no display can be reached, or nothing: a platform was named (QT_QPA_PLATFORM, or -platform among
    // the arguments), a Wayland display is set, or the X display that DISPLAY names answers.
    static std::optional<QString> unavailableReason(int argc, char** argv);
    // A program that shows windows: false, with "PROGRAM: REASON" on standard error, where no display
    // can be reached.
    static bool requireDisplay(const char* program, int argc, char** argv);
    // A command-line tool that draws only into images: Qt's offscreen platform where no display can be
    // reached.
    static void useOffscreenWithoutDisplay(int argc, char** argv);
};
