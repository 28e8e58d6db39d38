#include "SourceProbe.h"

#include "FileError.h"
#include "MediaError.h"
#include "MediaInput.h"

#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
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
    const MediaInput input(asset.path, interrupt);
    const AVFormatContext* context = input.context();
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
    probe.rotation = input.rotation();
    size_t matrixSize = 0;
    if (const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize)) {
        probe.displayMatrix = QByteArray(reinterpret_cast<const char*>(matrix), int(matrixSize));
    }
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
    probe.hasAudioTrack = av_find_best_stream(const_cast<AVFormatContext*>(context), AVMEDIA_TYPE_AUDIO, -1,
                                              -1, nullptr, 0) >= 0;
    return probe;
}

QSize SourceProbe::displaySize() const
{
    return rotation == 90 || rotation == 270 ? storedSize.transposed() : storedSize;
}

bool SourceProbe::isMissingVideo(const MediaError& error)
{
    return error.reason() == QStringLiteral("no video stream");
}
