/*
 * Works out aspect-fill geometry in both directions: the centred part of an image that a frame
 * shows, and the size an image needs to cover a container. Both are pure calculations with a
 * fallback for empty sizes.
 */
#include "ImageFill.h"

#include <algorithm>

QRectF ImageFill::crop(const QSizeF& image, const QSizeF& frame)
{
    // The negated form also catches NaN, for which every comparison is false.
    if (!(image.width() > 0 && image.height() > 0 && frame.width() > 0 && frame.height() > 0)) {
        return {0, 0, 1, 1};
    }
    const double imageAspect = image.width() / image.height();
    const double frameAspect = frame.width() / frame.height();
    if (imageAspect > frameAspect) {
        // A 200 x 100 image in a square frame has aspects 2 and 1: width 0.5, offset 0.25.
        const double width = frameAspect / imageAspect;
        return {(1 - width) / 2, 0, width, 1};
    }
    const double height = imageAspect / frameAspect;
    return {0, (1 - height) / 2, 1, height};
}

QSizeF ImageFill::coverSize(const QSizeF& image, const QSizeF& container, double minimumHeight)
{
    const double w = container.width();
    const double h = container.height();
    if (image.height() > 0) {
        const double aspect = image.width() / image.height();
        const double target = std::max(h, minimumHeight);
        const double width = std::max(w, target * aspect);
        return {width, std::max(target, width / aspect)};
    }
    const double side = std::max({w, h, minimumHeight});
    return {side, side};
}
