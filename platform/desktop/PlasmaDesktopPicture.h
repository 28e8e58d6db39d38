#pragma once

#include "DesktopPictureSetter.h"

// Plasma sets pictures per desktop containment through a script the shell evaluates; the containment
// shown on the screen with the same geometry gets the picture.
class PlasmaDesktopPicture : public DesktopPictureSetter {
public:
    explicit PlasmaDesktopPicture(CommandRunner& runner) : runner_(runner) {}

    void setDesktopImageURL(const QString& imageFile, const DesktopScreen& screen) override;

    // The shell script for one picture and screen; the file's URI enters it as a JSON string literal.
    static QString script(const QString& imageFile, const DesktopScreen& screen);

private:
    CommandRunner& runner_;
};
