#include "AudioCopy.h"

#include "AppLogger.h"
#include "LogNumber.h"
#include "MediaError.h"
#include "MovieWriter.h"
#include "QuickTimeBoxes.h"

#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
}

bool AudioCopy::checkAudioHasContent(const MediaAsset& asset, const MediaInterrupt* interrupt)
{
    AppLogger::debug(QStringLiteral("Sampling audio content to detect silence..."));
    try {
        AudioSampleReader reader(asset.path, {}, asset.range, interrupt);
        const double total = asset.range
                                 ? asset.range->duration
                                 : double(reader.stream()->duration) * av_q2d(reader.stream()->time_base);
        const double window = std::isfinite(total) && total > 0 ? std::min(total, 5.0) : 5.0;
        const int64_t limit = std::llround(window * reader.sampleRate());
        float peak = 0.0f;
        std::vector<int16_t> samples;
        for (int buffers = 0; buffers < 100 && reader.delivered() < limit && reader.next(samples);
             ++buffers) {
            const int64_t before = reader.delivered() - int64_t(samples.size()) / reader.channels();
            const int64_t usable = std::min<int64_t>(samples.size(), (limit - before) * reader.channels());
            for (int64_t i = 0; i < usable; ++i) {
                const float level = float(std::abs(int(samples[size_t(i)]))) / 32767.0f;
                if (level > peak) {
                    peak = level;
                    if (peak > 0.001f) {
                        AppLogger::debug(
                            QStringLiteral("Found audio content (peak: %1)").arg(LogNumber::of(peak)));
                        return true;
                    }
                }
            }
        }
        AppLogger::debug(QStringLiteral("Audio sampling complete: maxAmplitude=%1, hasContent=false")
                             .arg(LogNumber::of(peak)));
        return false;
    } catch (const Error& error) {
        AppLogger::warning(
            QStringLiteral("Error sampling audio: %1, assuming has audio").arg(error.localizedDescription()));
        return true;
    }
}

bool AudioCopy::passesCopyGate(bool enabled, float volume, float dataRate)
{
    // Not-a-number compares false, so an unknown volume or rate passes.
    return enabled && volume != 0.0f && !(dataRate < 1000.0f);
}

std::unique_ptr<AudioCopy> AudioCopy::start(MovieWriter& writer, const MediaAsset& asset,
                                            const MediaInterrupt* interrupt)
{
    std::unique_ptr<AudioSampleReader> reader;
    try {
        reader = std::make_unique<AudioSampleReader>(
            asset.path, AudioSampleReader::Format{sampleRate, channels}, asset.range, interrupt);
    } catch (const Error& error) {
        const auto* media = dynamic_cast<const MediaError*>(&error);
        if (media && media->reason() == QLatin1String("no audio stream")) {
            AppLogger::warning(QStringLiteral("No audio track found in source"));
        } else {
            AppLogger::error(QStringLiteral("Audio copying error: %1").arg(error.localizedDescription()));
        }
        return nullptr;
    }
    const AVStream* stream = reader->stream();
    const auto header = QuickTimeBoxes::trackHeader(asset.path, stream->id);
    const bool enabled = header ? header->enabled : true;
    const float volume = header ? float(header->volume) : 1.0f;
    const float rate = stream->codecpar->bit_rate > 0 ? float(stream->codecpar->bit_rate)
                                                      : std::numeric_limits<float>::quiet_NaN();
    AppLogger::debug(QStringLiteral("Audio track info: enabled=%1, volume=%2, dataRate=%3")
                         .arg(enabled ? "true" : "false", LogNumber::of(volume), LogNumber::of(rate)));
    if (!passesCopyGate(enabled, volume, rate)) {
        AppLogger::warning(QStringLiteral("Skipping silent/disabled audio track (dataRate: %1 bps)")
                               .arg(LogNumber::of(rate)));
        return nullptr;
    }
    return std::unique_ptr<AudioCopy>(new AudioCopy(writer, std::move(reader)));
}

AudioCopy::AudioCopy(MovieWriter& writer, std::unique_ptr<AudioSampleReader> reader)
    : writer_(writer), reader_(std::move(reader))
{
    stream_ = writer_.addPcmAudio(sampleRate, channels);
    AppLogger::info(QStringLiteral("Copying audio track..."));
}

AudioCopy::~AudioCopy() = default;

void AudioCopy::writeUntil(double seconds)
{
    writeUntilSample(std::llround(seconds * sampleRate));
}

void AudioCopy::writeUntilSample(int64_t target)
{
    while (!ended_ && written_ < target) {
        if (!reader_->next(samples_)) {
            ended_ = true;
            break;
        }
        const int frames = int(samples_.size() / channels);
        writer_.writePcm(stream_, samples_.data(), frames, written_);
        written_ += frames;
        ++buffers_;
        if (buffers_ % 1000 == 0) {
            AppLogger::debug(QStringLiteral("  Copied %1 audio samples").arg(buffers_));
        }
    }
}

void AudioCopy::finish()
{
    writeUntilSample(std::numeric_limits<int64_t>::max());
    AppLogger::info(QStringLiteral("Audio track copied successfully (%1 samples)").arg(buffers_));
}
