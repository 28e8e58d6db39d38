#include "ImageFill.h"

QRectF ImageFill::crop(const QSizeF& image, const QSizeF& frame)
{
    if (!(image.width() > 0 && image.height() > 0 && frame.width() > 0 && frame.height() > 0)) {
        return {0, 0, 1, 1};
    }
    const double imageAspect = image.width() / image.height();
    const double frameAspect = frame.width() / frame.height();
    if (imageAspect > frameAspect) {
        const double width = frameAspect / imageAspect;
        return {(1 - width) / 2, 0, width, 1};
    }
    const double height = imageAspect / frameAspect;
    return {0, (1 - height) / 2, 1, height};
}
