#include "SourceProbe.h"

#include "EncoderError.h"
#include "FileError.h"
#include "MediaError.h"
#include "MediaInput.h"
#include "StreamDecoder.h"

#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

QString fourCharacterCode(uint32_t tag)
{
    QString code;
    for (int shift = 0; shift < 32; shift += 8) {
        const char c = char((tag >> shift) & 0xFF);
        if (c < 0x20 || c > 0x7E) {
            return {};
        }
        code += QLatin1Char(c);
    }
    return code;
}

// The frames are turned only by quarter turns, and never mirrored: refuses any other display matrix
// rather than show a picture unlike the source's.
void checkDisplayMatrix(const QByteArray& stored)
{
    if (stored.size() != 36) {
        return;
    }
    const auto* matrix = reinterpret_cast<const int32_t*>(stored.constData());
    // The 2×2 part in 16.16 fixed point; a reflection turns the sign of its determinant.
    const double determinant = double(matrix[0]) * matrix[4] - double(matrix[1]) * matrix[3];
    if (determinant < 0) {
        throw EncoderError::mirroredVideo();
    }
    const double counterClockwise = av_display_rotation_get(matrix);
    if (!std::isfinite(counterClockwise)) {
        return; // a matrix that shows nothing is read as none, as the players read it
    }
    const double clockwise = counterClockwise == 0 ? 0 : -counterClockwise;
    if (std::abs(clockwise - 90 * std::round(clockwise / 90)) > 0.01) {
        throw EncoderError::unsupportedTurn(clockwise < 0 ? clockwise + 360 : clockwise);
    }
}

// A file cut off after its index lists samples past its end: the time of the first one missing.
std::optional<double> cutShortAt(const AVFormatContext* context, AVStream* stream)
{
    const int64_t size = context->pb ? avio_size(context->pb) : -1;
    const int count = avformat_index_get_entries_count(stream);
    if (size <= 0 || count == 0) {
        return std::nullopt;
    }
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    std::optional<int64_t> missing;
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (entry->pos + entry->size > size && (!missing || entry->timestamp < *missing)) {
            missing = entry->timestamp;
        }
    }
    if (!missing) {
        return std::nullopt;
    }
    return std::max(0.0, double(*missing - start) * av_q2d(stream->time_base));
}

// The video's first frame decodes into a pixel format the encoder can convert.
void checkFirstFrame(MediaInput& input, AVStream* stream)
{
    const AVCodecParameters* parameters = stream->codecpar;
    // Raw video in a container that cannot name its pixel format opens no decoder.
    if (parameters->codec_id == AV_CODEC_ID_RAWVIDEO && parameters->format == AV_PIX_FMT_NONE) {
        throw EncoderError::unsupportedPixelFormat(
            QStringLiteral("the file's raw video does not say how its %1 bits a pixel are laid out")
                .arg(parameters->bits_per_coded_sample));
    }
    StreamDecoder decoder(input, stream->index, 1);
    const std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(),
                                                             [](AVFrame* f) { av_frame_free(&f); });
    if (!frame) {
        input.fail(QStringLiteral("out of memory"));
    }
    if (!decoder.receive(frame.get())) {
        throw EncoderError::noVideoFrames();
    }
    const auto format = static_cast<AVPixelFormat>(frame->format);
    if (!sws_isSupportedInput(format)) {
        const char* name = av_get_pix_fmt_name(format);
        throw EncoderError::unsupportedPixelFormat(name ? QString::fromUtf8(name)
                                                        : QStringLiteral("number %1").arg(frame->format));
    }
}

} // namespace

SourceProbe SourceProbe::read(const MediaAsset& asset, const MediaInterrupt* interrupt)
{
    SourceProbe probe;
    if (!asset.isComposition()) {
        struct stat status {};
        if (::stat(QFile::encodeName(asset.path).constData(), &status) != 0) {
            throw FileError(FileError::Operation::read, asset.path, errno);
        }
        probe.fileSize = status.st_size;
    }
    MediaInput input(asset.path, interrupt);
    AVFormatContext* context = input.context();
    AVStream* stream = input.videoStream();
    const AVCodecParameters* parameters = stream->codecpar;

    if (asset.range) {
        probe.duration = asset.range->duration;
    } else if (context->duration != AV_NOPTS_VALUE && context->duration > 0) {
        probe.duration = double(context->duration) / AV_TIME_BASE;
    } else if (stream->duration > 0) {
        probe.duration = double(stream->duration) * av_q2d(stream->time_base);
    } else {
        probe.duration = std::numeric_limits<double>::quiet_NaN();
    }
    probe.storedSize = QSize(parameters->width, parameters->height);
    const AVRational aspect = av_guess_sample_aspect_ratio(context, stream, nullptr);
    if (aspect.num > 0 && aspect.den > 0) {
        av_reduce(&probe.pixelAspect.num, &probe.pixelAspect.den, aspect.num, aspect.den, INT_MAX);
    }
    probe.rotation = input.rotation();
    size_t matrixSize = 0;
    if (const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize)) {
        probe.displayMatrix = QByteArray(reinterpret_cast<const char*>(matrix), int(matrixSize));
    }
    checkDisplayMatrix(probe.displayMatrix);
    probe.averageFrameRate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    probe.nominalFrameRate = probe.averageFrameRate.den > 0 ? float(av_q2d(probe.averageFrameRate)) : 0.0f;
    probe.timeBase = stream->time_base;
    probe.codecKnown = parameters->codec_id != AV_CODEC_ID_NONE;
    probe.codecType = fourCharacterCode(parameters->codec_tag);
    if (probe.codecType.isEmpty()) {
        probe.codecType = QString::fromUtf8(avcodec_get_name(parameters->codec_id));
    }
    probe.estimatedDataRate = parameters->bit_rate > 0 ? float(parameters->bit_rate) : 0.0f;
    if (parameters->codec_id == AV_CODEC_ID_HEVC && parameters->extradata_size > 0 &&
        parameters->extradata[0] == 1) {
        probe.configurationRecord =
            QByteArray(reinterpret_cast<const char*>(parameters->extradata), parameters->extradata_size);
    }
    probe.frameCount = stream->nb_frames > 0 ? stream->nb_frames : 0;
    const int audio = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    probe.hasAudioTrack = audio >= 0;

    // The stated length is the file's, as a whole: a file cut off after its index still states it.
    std::optional<double> cut = cutShortAt(context, stream);
    if (audio >= 0) {
        if (const std::optional<double> sound = cutShortAt(context, context->streams[audio])) {
            cut = std::min(cut.value_or(*sound), *sound);
        }
    }
    if (cut) {
        const double stated =
            context->duration > 0 ? double(context->duration) / AV_TIME_BASE : probe.duration;
        throw EncoderError::sourceCutShort(*cut, stated);
    }
    checkFirstFrame(input, stream);
    return probe;
}

QSize SourceProbe::squareSize() const
{
    if (pixelAspect.num == pixelAspect.den) {
        return storedSize;
    }
    const double width = std::round(storedSize.width() * av_q2d(pixelAspect));
    return QSize(int(std::clamp(width, 1.0, double(std::numeric_limits<int>::max()))), storedSize.height());
}

QSize SourceProbe::displaySize() const
{
    const QSize square = squareSize();
    return rotation == 90 || rotation == 270 ? square.transposed() : square;
}

bool SourceProbe::isMissingVideo(const MediaError& error)
{
    return error.reason() == QStringLiteral("no video stream");
}
