#include "MediaInfo.h"

#include "MediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

MediaInfo MediaInfo::probe(const QString& path)
{
    const MediaInput input(path);
    AVFormatContext* context = input.context();
    const AVStream* stream = input.videoStream();
    const AVCodecParameters* parameters = stream->codecpar;

    MediaInfo info;
    if (context->duration > 0) {
        info.duration = double(context->duration) / AV_TIME_BASE;
    } else if (stream->duration > 0) {
        info.duration = double(stream->duration) * av_q2d(stream->time_base);
    }
    info.width = parameters->width;
    info.height = parameters->height;
    info.codec = QString::fromUtf8(avcodec_get_name(parameters->codec_id));
    if (const char* profile = avcodec_profile_name(parameters->codec_id, parameters->profile)) {
        info.profile = QString::fromUtf8(profile);
    }
    const auto format = static_cast<AVPixelFormat>(parameters->format);
    if (const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format)) {
        info.pixelFormat = QString::fromUtf8(descriptor->name);
        info.bitDepth = descriptor->comp[0].depth;
    }
    const AVRational rate = av_guess_frame_rate(context, const_cast<AVStream*>(stream), nullptr);
    if (rate.num > 0 && rate.den > 0) {
        info.frameRate = av_q2d(rate);
    }
    info.bitRate = parameters->bit_rate > 0 ? parameters->bit_rate : qMax<qint64>(context->bit_rate, 0);
    info.rotation = input.rotation();
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        info.hasAudio = info.hasAudio || context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    }
    return info;
}

QJsonObject MediaInfo::toJson() const
{
    return QJsonObject{
        {"duration", duration},       {"width", width},
        {"height", height},           {"codec", codec},
        {"profile", profile},         {"bitDepth", bitDepth},
        {"pixelFormat", pixelFormat}, {"frameRate", frameRate},
        {"bitRate", bitRate},         {"rotation", rotation},
        {"hasAudio", hasAudio},
    };
}
