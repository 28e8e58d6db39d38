/*
 * Turns a planar video frame clockwise by quarter turns without converting its pixel format.
 * turn() prepares the target frame and its properties, then has turnPlane() move each plane's
 * samples at the width that fits their bit depth.
 */
#include "FrameTurner.h"

#include "MediaError.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace {

// Width and height are the source's, strides are in bytes. At 90 degrees the top row becomes the
// right column: in a 4x2 plane, sample (0,0) goes to (1,0) and (3,1) to (0,3).
template <typename Sample>
void turnPlane(const uint8_t* source, int sourceStride, int width, int height, uint8_t* target,
               int targetStride, int degrees)
{
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const Sample*>(source + qint64(y) * sourceStride);
        for (int x = 0; x < width; ++x) {
            int tx = x;
            int ty = y;
            if (degrees == 90) {
                tx = height - 1 - y;
                ty = x;
            } else if (degrees == 180) {
                tx = width - 1 - x;
                ty = height - 1 - y;
            } else if (degrees == 270) {
                tx = y;
                ty = width - 1 - x;
            }
            reinterpret_cast<Sample*>(target + qint64(ty) * targetStride)[tx] = row[x];
        }
    }
}

} // namespace

void FrameTurner::turn(const AVFrame* frame, int clockwiseDegrees, AVFrame* turned)
{
    const auto* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    if (!descriptor || !(descriptor->flags & AV_PIX_FMT_FLAG_PLANAR) || descriptor->nb_components < 1) {
        throw MediaError(QString(), QStringLiteral("frames of this pixel format cannot be turned"));
    }
    // Brings negative and large angles into 0 to 359: -90 becomes 270 and 450 becomes 90.
    const int degrees = ((clockwiseDegrees % 360) + 360) % 360;
    const bool sideways = degrees == 90 || degrees == 270;
    // The target must hold no buffers before new ones are allocated, so whatever it carried is
    // dropped.
    av_frame_unref(turned);
    turned->format = frame->format;
    turned->width = sideways ? frame->height : frame->width;
    turned->height = sideways ? frame->width : frame->height;
    if (av_frame_get_buffer(turned, 0) < 0 || av_frame_copy_props(turned, frame) < 0) {
        throw MediaError(QString(), QStringLiteral("out of memory"));
    }
    // Rounds up to whole bytes: 8 bits take one, 10 bits take two.
    const int bytes = (descriptor->comp[0].depth + 7) / 8;
    for (int plane = 0; plane < 4 && frame->data[plane]; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        // Subsampled chroma rounds up so that an odd edge keeps its last sample: 1921 halves to
        // 961.
        const int width = chroma ? AV_CEIL_RSHIFT(frame->width, descriptor->log2_chroma_w) : frame->width;
        const int height = chroma ? AV_CEIL_RSHIFT(frame->height, descriptor->log2_chroma_h) : frame->height;
        if (bytes == 2) {
            turnPlane<uint16_t>(frame->data[plane], frame->linesize[plane], width, height,
                                turned->data[plane], turned->linesize[plane], degrees);
        } else {
            turnPlane<uint8_t>(frame->data[plane], frame->linesize[plane], width, height, turned->data[plane],
                               turned->linesize[plane], degrees);
        }
    }
}
