#include "PassthroughRemux.h"

#include "AppLogger.h"
#include "AudioCopy.h"
#include "EncoderError.h"
#include "MediaEncodeError.h"
#include "MediaError.h"
#include "MediaInput.h"
#include "MediaInterrupt.h"
#include "MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

FrameCounts PassthroughRemux::run(const Settings& settings, const Progress& progress,
                                  const MediaInterrupt* interrupt)
{
    std::unique_ptr<MediaInput> input;
    try {
        input = std::make_unique<MediaInput>(settings.asset.path, interrupt);
    } catch (const MediaError& error) {
        throw EncoderError::passthroughReaderFailed(error.localizedDescription());
    }
    AVStream* video = input->videoStream();
    for (unsigned i = 0; i < input->context()->nb_streams; ++i) {
        if (int(i) != video->index) {
            input->context()->streams[i]->discard = AVDISCARD_ALL;
        }
    }

    std::unique_ptr<MovieWriter> writer;
    std::unique_ptr<AudioCopy> audio;
    int output = -1;
    try {
        writer = std::make_unique<MovieWriter>(settings.outputPath);
        output = writer->addCopy(video);
        if (settings.includeAudio) {
            audio = AudioCopy::start(*writer, settings.asset, interrupt);
        }
        writer->begin();
    } catch (const Error& error) {
        throw EncoderError::passthroughWriterFailed(error.localizedDescription());
    }

    FrameCounts counts;
    counts.encoder = QStringLiteral("copy");
    const double expected = double(settings.expectedFrameCount);
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    int readerStatus = completedStatus;
    for (;;) {
        if (interrupt && interrupt->isInterrupted()) {
            readerStatus = failedStatus;
            break;
        }
        const int read = av_read_frame(input->context(), packet.get());
        if (read == AVERROR_EOF) {
            break;
        }
        if (read < 0) {
            readerStatus = failedStatus;
            break;
        }
        if (packet->stream_index != video->index) {
            av_packet_unref(packet.get());
            continue;
        }
        ++counts.read;
        const double shownAt =
            packet->dts == AV_NOPTS_VALUE ? 0 : double(packet->dts) * av_q2d(video->time_base);
        try {
            writer->write(packet.get(), output, video->time_base);
            if (audio) {
                audio->writeUntil(shownAt);
            }
        } catch (const Error&) {
            throw EncoderError::passthroughAppendFailed(counts.written);
        }
        ++counts.written;
        counts.encoded = counts.written;
        if (counts.written % 30 == 0) {
            progress(expected > 0 ? double(counts.written) / expected : 0);
        }
    }
    if (settings.frameCount > 0 && counts.read < settings.frameCount) {
        readerStatus = failedStatus;
    }

    int writerStatus = completedStatus;
    try {
        if (audio) {
            audio->finish();
            AppLogger::info(QStringLiteral("Passthrough audio copying completed"));
        }
        if (readerStatus == completedStatus) {
            writer->finish();
        } else {
            writerStatus = cancelledStatus;
        }
    } catch (const Error& error) {
        AppLogger::error(QStringLiteral("Passthrough: %1").arg(error.localizedDescription()));
        writerStatus = failedStatus;
    }
    if (readerStatus != completedStatus || writerStatus != completedStatus) {
        throw EncoderError::passthroughIncomplete(readerStatus, writerStatus);
    }
    return counts;
}
