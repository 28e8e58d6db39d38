#include "ReencodeJob.h"

#include "AppLogger.h"
#include "AudioCopy.h"
#include "EncoderError.h"
#include "MediaEncodeError.h"
#include "MediaError.h"
#include "MovieWriter.h"
#include "VideoFrameDecoder.h"

#include <map>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

HevcEncoder::Settings ReencodeJob::encoderSettings(const Settings& settings)
{
    HevcEncoder::Settings encoder;
    encoder.backend = settings.backend;
    // The stored orientation, in square pixels: the display matrix turns it, as it turned the source.
    const QSize square = settings.probe.squareSize();
    encoder.size = QSize(square.width() & ~1, square.height() & ~1);
    encoder.timeBase = settings.probe.timeBase;
    encoder.frameRate = settings.probe.averageFrameRate;
    encoder.bitRate = settings.targetBitrate;
    encoder.gopSize = int(settings.plan.gopSize);
    applyColorProperties(settings, encoder);
    return encoder;
}

void ReencodeJob::applyColorProperties(const Settings& settings, HevcEncoder::Settings& encoder)
{
    const QString primaries = settings.colorPrimaries.toLower();
    const QString transfer = settings.transferFunction.toLower();
    const QString matrix = settings.colorMatrix.toLower();
    encoder.colorPrimaries = primaries == u"rec2020" || primaries == u"bt2020" ? AVCOL_PRI_BT2020
                             : primaries == u"p3" || primaries == u"displayp3" ? AVCOL_PRI_SMPTE432
                                                                               : AVCOL_PRI_BT709;
    encoder.transferFunction = transfer == u"hlg"                              ? AVCOL_TRC_ARIB_STD_B67
                               : transfer == u"pq" || transfer == u"smpte2084" ? AVCOL_TRC_SMPTE2084
                                                                               : AVCOL_TRC_BT709;
    encoder.colorMatrix =
        matrix == u"rec2020" || matrix == u"bt2020" ? AVCOL_SPC_BT2020_NCL : AVCOL_SPC_BT709;
}

FrameCounts ReencodeJob::run(const Settings& settings, const Progress& progress,
                             const MediaInterrupt* interrupt)
{
    const HevcEncoder::Settings encoderSettings = ReencodeJob::encoderSettings(settings);
    std::unique_ptr<HevcEncoder> encoder;
    try {
        encoder = std::make_unique<HevcEncoder>(encoderSettings);
    } catch (const MediaEncodeError& error) {
        AppLogger::error(QStringLiteral("Failed to create compression session: %1").arg(error.reason()));
        throw EncoderError::noCompressionSession(error.reason());
    }
    AppLogger::info(QStringLiteral("Using bitrate-based encoding: %1 Mbps (quality %2%)")
                        .arg(settings.targetBitrate / 1'000'000)
                        .arg(qint64(settings.quality)));

    VideoFrameDecoder::Output output;
    output.size = encoderSettings.size;
    output.format = encoder->inputFormat();
    output.source = QRect(QPoint(0, 0), encoderSettings.size);
    VideoFrameDecoder decoder(settings.asset.path, output, settings.asset.range, interrupt);

    FrameCounts counts;
    counts.encoder = encoder->name();
    try {
        std::unique_ptr<MovieWriter> created;
        try {
            created = std::make_unique<MovieWriter>(settings.outputPath);
        } catch (const MediaEncodeError& error) {
            AppLogger::error(QStringLiteral("Write error: %1").arg(error.reason()));
            throw EncoderError::writeFailed(error.reason());
        }
        MovieWriter& writer = *created;
        const int video = writer.addVideo(encoder->context(), settings.probe.displayMatrix);
        writer.addTemporalLayerGroups(video, settings.level);
        std::unique_ptr<AudioCopy> audio;
        if (settings.includeAudio) {
            AppLogger::info(QStringLiteral("Adding audio track to output..."));
            audio = AudioCopy::start(writer, settings.asset, interrupt);
        }
        writer.begin();
        // Packets are written as they come, so the count is the plan's.
        AppLogger::info(
            QStringLiteral("Writing %1 frames with TSCL...").arg(settings.plan.expectedFrameCount));

        // A packet's duration is that of its frame; the encoder keeps only its look-ahead in flight.
        std::map<int64_t, int64_t> durations;
        // The plan's count until the loop has read every frame, then the frames read.
        qint64 expectedFrames = settings.plan.expectedFrameCount;
        const AVRational timeBase = encoderSettings.timeBase;
        const HevcEncoder::PacketSink sink = [&](AVPacket* packet) {
            if (const auto found = durations.find(packet->pts); found != durations.end()) {
                packet->duration = found->second;
                durations.erase(found);
            }
            ++counts.encoded;
            if (counts.encoded % 120 == 0) {
                AppLogger::debug(
                    QStringLiteral("Encoded %1/%2 frames").arg(counts.encoded).arg(expectedFrames));
            }
            writer.write(packet, video, timeBase);
            const qint64 before = std::exchange(counts.written, writer.packetsWritten(video));
            if (counts.written > before && before % 200 == 0) {
                AppLogger::debug(QStringLiteral("  Wrote frame %1").arg(before));
            }
            progress(counts.encoded);
        };

        const qint64 keyInterval = std::max<qint64>(1, settings.plan.forcedKeyFrameInterval());
        try {
            while (const AVFrame* frame = decoder.next()) {
                const qint64 index = counts.read;
                const bool keyFrame = index == 0 || index % keyInterval == 0;
                if (keyFrame) {
                    AppLogger::debug(QStringLiteral("Keyframe at frame %1 (%2s)")
                                         .arg(index)
                                         .arg(index / std::max<qint64>(1, qint64(settings.plan.frameRate))));
                }
                durations[frame->pts] = frame->pkt_duration;
                encoder->send(frame, keyFrame, sink);
                ++counts.read;
                if (counts.read % 30 == 0) {
                    progress(counts.read);
                }
                if (counts.read % 120 == 0) {
                    AppLogger::debug(QStringLiteral("Processing frame %1/%2")
                                         .arg(counts.read)
                                         .arg(settings.plan.expectedFrameCount));
                }
                if (audio) {
                    audio->writeUntil(double(frame->pts) * av_q2d(timeBase));
                }
            }
            expectedFrames = counts.read;
            AppLogger::info(QStringLiteral("Processed %1 frames with TSCL").arg(counts.read));
            encoder->finish(sink);
        } catch (const MediaError& error) {
            // A source that stops delivering frames: what was read is judged below.
            AppLogger::error(QStringLiteral("Error: %1").arg(error.localizedDescription()));
        } catch (const MediaEncodeError& error) {
            if (error.stage() == MediaEncodeError::Stage::write) {
                throw;
            }
            AppLogger::error(QStringLiteral("Encoding error: %1").arg(error.reason()));
        }
        AppLogger::info(QStringLiteral("All %1 frames encoded with TSCL").arg(counts.encoded));
        progress(counts.encoded);

        const bool trackCut =
            !settings.asset.range && settings.probe.frameCount > 0 && counts.read < settings.probe.frameCount;
        if (counts.read == 0 || counts.encoded < counts.read || counts.written < counts.encoded || trackCut) {
            throw EncoderError::encodingIncomplete(counts.read, counts.encoded, counts.written);
        }
        if (audio) {
            audio->finish();
        }
        writer.finish();
    } catch (const MediaEncodeError& error) {
        AppLogger::error(QStringLiteral("Writing error: %1").arg(error.reason()));
        throw EncoderError::writeFailed(error.reason());
    }
    return counts;
}
