#pragma once

#include "DesktopPictureSetter.h"

// GNOME keeps one background for every monitor, in the light and the dark style; both are set.
class GnomeDesktopPicture : public DesktopPictureSetter {
public:
    explicit GnomeDesktopPicture(CommandRunner& runner) : runner_(runner) {}

    void setDesktopImageURL(const QString& imageFile, const DesktopScreen& screen) override;

private:
    CommandRunner& runner_;
};
