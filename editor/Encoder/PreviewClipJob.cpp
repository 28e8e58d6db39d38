#include "PreviewClipJob.h"

#include "FrameTurner.h"
#include "HevcEncoder.h"
#include "MediaError.h"
#include "MediaInput.h"
#include "MediaInterrupt.h"
#include "MovieWriter.h"
#include "PreviewEncoderError.h"
#include "SourceProbe.h"
#include "ThumbnailPreviewEncoder.h"
#include "VideoFrameDecoder.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace {

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePointer = std::unique_ptr<AVFrame, FrameDeleter>;

FramePointer newFrame()
{
    FramePointer frame(av_frame_alloc());
    if (!frame) {
        throw MediaError(QString(), QStringLiteral("out of memory"));
    }
    return frame;
}

} // namespace

void PreviewClipJob::run(const Settings& settings, const Progress& progress)
{
    const MediaAsset& composition = settings.composition;
    SourceProbe probe;
    try {
        probe = SourceProbe::read(composition);
    } catch (const MediaError& error) {
        if (SourceProbe::isMissingVideo(error)) {
            throw PreviewEncoderError(QStringLiteral("No video track in composition"));
        }
        throw;
    }
    const double duration = probe.duration;
    const AVRational rate = settings.frameRate;

    // Scaled and cropped in the stored orientation; turned upright afterwards, where it is small.
    const bool sideways = probe.rotation == 90 || probe.rotation == 270;
    const QSize stored = sideways ? settings.size.transposed() : settings.size;
    VideoFrameDecoder::Output output;
    output.size = stored;
    output.format = AV_PIX_FMT_YUV420P10LE;
    output.source = VideoFrameDecoder::fillRect(probe.storedSize, stored, probe.pixelAspect);
    VideoFrameDecoder decoder(composition.path, output, composition.range, settings.interrupt);

    HevcEncoder::Settings encoding;
    encoding.backend = HevcEncoder::Backend::libx265;
    encoding.size = settings.size;
    encoding.timeBase = av_inv_q(rate);
    encoding.frameRate = rate;
    encoding.bitRate =
        ThumbnailPreviewEncoder::previewBitrate(qint64(probe.estimatedDataRate), settings.isLarge);
    // The clip's size promises its bit rate: no second goes over the cap.
    encoding.peakBitRate = settings.isLarge ? ThumbnailPreviewEncoder::largeBitrateCap
                                            : ThumbnailPreviewEncoder::smallBitrateCap;
    encoding.gopSize = 30;
    HevcEncoder encoder(encoding);

    MovieWriter writer(settings.outputPath);
    const int video = writer.addVideo(encoder.context(), {});
    writer.begin();
    const HevcEncoder::PacketSink sink = [&](AVPacket* packet) {
        packet->duration = 1;
        writer.write(packet, video, encoding.timeBase);
    };

    // Output frame n shows the source frame on screen at n / rate.
    const AVRational sourceBase = decoder.timeBase();
    const int64_t frameCount = std::max<int64_t>(1, int64_t(std::ceil(duration * av_q2d(rate) - 1e-9)));
    FramePointer held = newFrame();
    FramePointer upright = newFrame();
    bool haveHeld = false;
    const AVFrame* ahead = decoder.next();
    for (int64_t n = 0; n < frameCount; ++n) {
        if (settings.interrupt && settings.interrupt->isInterrupted()) {
            throw PreviewEncoderError(QStringLiteral("Preview clip cancelled"));
        }
        const double at = double(n) / av_q2d(rate);
        while (ahead && (!haveHeld || double(ahead->pts) * av_q2d(sourceBase) <= at + 1e-6)) {
            av_frame_unref(held.get());
            if (av_frame_ref(held.get(), ahead) < 0) {
                throw MediaError(composition.path, QStringLiteral("out of memory"));
            }
            haveHeld = true;
            ahead = decoder.next();
        }
        if (!haveHeld) {
            throw MediaError(composition.path, QStringLiteral("no frame could be decoded"));
        }
        const AVFrame* shown = held.get();
        if (probe.rotation != 0) {
            FrameTurner::turn(held.get(), probe.rotation, upright.get());
            shown = upright.get();
        }
        FramePointer staged = newFrame();
        av_frame_ref(staged.get(), shown);
        staged->pts = n;
        staged->pkt_duration = 1;
        encoder.send(staged.get(), n == 0, sink);
        progress(std::min(1.0, at / duration));
    }
    encoder.finish(sink);
    writer.finish();
}
