#pragma once

#include "DesktopPictureSetter.h"

#include <QByteArray>
#include <QImage>

// The X11 root window's background, for desktops without a picture service of their own: one pixmap
// the size of the root window, each screen's picture drawn over its frame to fill it, published
// through _XROOTPMAP_ID and ESETROOT_PMAP_ID so that compositors and terminals find it. The pixmap
// outlives this process; the one it replaces is freed.
class X11RootPixmap : public DesktopPictureSetter {
public:
    // On `displayName`, or $DISPLAY when empty.
    explicit X11RootPixmap(QByteArray displayName = {}) : displayName_(std::move(displayName)) {}

    void setDesktopImageURL(const QString& imageFile, const DesktopScreen& screen) override;

private:
    QByteArray displayName_;
    // The whole root as this object drew it last, so that other screens keep their pictures.
    QImage composite_;
};
