#include "MediaInput.h"

#include "MediaError.h"
#include "MediaInterrupt.h"

#include <QFileInfo>
#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

MediaInput::MediaInput(const QString& path, const MediaInterrupt* interrupt)
    : path_(path), interrupt_(interrupt)
{
    // Failures reach callers as MediaError; FFmpeg's own messages would only clutter standard error.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    if (!QFileInfo(path).isFile()) {
        fail(QStringLiteral("no such file"));
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", movieFormats, 0);
    // The "file:" prefix keeps a path that contains a colon from naming another protocol.
    const QByteArray url = "file:" + QFileInfo(path).absoluteFilePath().toUtf8();
    // The callback goes on before the opening, so that a read that hangs while the header is probed
    // is cut short too.
    context_ = avformat_alloc_context();
    if (!context_) {
        av_dict_free(&options);
        fail(QStringLiteral("out of memory"));
    }
    if (interrupt_) {
        interrupt_->install(context_);
    }
    const int opened = avformat_open_input(&context_, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        context_ = nullptr;
        if (isInterrupted()) {
            fail(QStringLiteral("interrupted"));
        }
        // FFmpeg refuses a format that is not on the list as an invalid argument.
        fail(opened == AVERROR(EINVAL)
                 ? QStringLiteral(
                       "not a movie (only QuickTime, MP4, Matroska, WebM, AVI and MPEG-TS files are read)")
                 : errorText(opened));
    }
    const int found = avformat_find_stream_info(context_, nullptr);
    // An interrupted analysis may still return success, with streams left unanalysed.
    if (found < 0 || isInterrupted()) {
        avformat_close_input(&context_);
        fail(isInterrupted() ? QStringLiteral("interrupted") : errorText(found));
    }
    videoStreamIndex_ = av_find_best_stream(context_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A cover picture (an attached picture, as sound files carry) is no video; another stream may be.
    if (videoStreamIndex_ >= 0 && isAttachedPicture(videoStreamIndex_)) {
        videoStreamIndex_ = -1;
        for (unsigned i = 0; i < context_->nb_streams && videoStreamIndex_ < 0; ++i) {
            if (context_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                !isAttachedPicture(int(i))) {
                videoStreamIndex_ = int(i);
            }
        }
    }
    if (videoStreamIndex_ < 0) {
        avformat_close_input(&context_);
        fail(QStringLiteral("no video stream"));
    }
}

MediaInput::~MediaInput()
{
    avformat_close_input(&context_);
}

AVStream* MediaInput::videoStream() const
{
    return context_->streams[videoStreamIndex_];
}

int MediaInput::rotation() const
{
    const uint8_t* matrix = av_stream_get_side_data(videoStream(), AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix) {
        return 0;
    }
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(counterClockwise)) {
        return 0;
    }
    const int quarterTurns = static_cast<int>(std::lround(-counterClockwise / 90.0));
    return ((quarterTurns % 4) + 4) % 4 * 90;
}

bool MediaInput::isAttachedPicture(int stream) const
{
    return (context_->streams[stream]->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

bool MediaInput::isInterrupted() const
{
    return interrupt_ && interrupt_->isInterrupted();
}

void MediaInput::fail(const QString& reason) const
{
    throw MediaError(path_, reason);
}

QString MediaInput::errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}
