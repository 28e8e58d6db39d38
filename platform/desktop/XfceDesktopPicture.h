#pragma once

#include "DesktopPictureSetter.h"

// XFCE keeps a picture per monitor and workspace in the "xfce4-desktop" channel; every workspace of
// the screen's monitor gets the picture, and a monitor the channel does not know yet gets workspace 0.
class XfceDesktopPicture : public DesktopPictureSetter {
public:
    explicit XfceDesktopPicture(CommandRunner& runner) : runner_(runner) {}

    void setDesktopImageURL(const QString& imageFile, const DesktopScreen& screen) override;

private:
    CommandRunner& runner_;
};
