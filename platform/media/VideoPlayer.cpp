#include "VideoPlayer.h"

#include "MediaInput.h"
#include "OpenGlRenderer.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <cstring>
#include <mpv/client.h>
#include <vector>

VideoPlayer::VideoPlayer(const Options& options, QObject* parent) : QObject(parent), options_(options)
{
    // A player given a window draws into it from the start.
    if (options_.window) {
        ensureCore();
    }
}

// Other players start their core with the first thing asked of them: a page may make players it never
// uses.
bool VideoPlayer::ensureCore()
{
    if (mpv_ || coreFailed_) {
        return mpv_ != nullptr;
    }
    mpv_ = mpv_create();
    if (!mpv_) {
        coreFailed_ = true;
        return false;
    }
    // Nothing from the user's mpv set-up, no scripts, no network and no side-car files.
    setOption("config", "no");
    setOption("load-scripts", "no");
    setOption("ytdl", "no");
    setOption("osc", "no");
    setOption("load-stats-overlay", "no");
    setOption("load-osd-console", "no");
    setOption("input-default-bindings", "no");
    setOption("input-vo-keyboard", "no");
    setOption("input-cursor", "no");
    setOption("cursor-autohide", "no");
    setOption("terminal", "no");
    setOption("sub-auto", "no");
    setOption("audio-file-auto", "no");
    setOption("cover-art-auto", "no");
    // Only FFmpeg's movie demuxers: mpv's own playlist reader would follow the entries of a list.
    setOption("demuxer", "lavf");
    setOption("demuxer-lavf-o",
              (QByteArray("protocol_whitelist=file,format_whitelist=[") + MediaInput::movieFormats + "]")
                  .constData());
    setOption("osd-level", "0");
    setOption("idle", "yes");
    setOption("keep-open", options_.keepOpen && !options_.loop ? "yes" : "no");
    setOption("hr-seek", "yes");
    setOption("background", "#000000");
    setOption("stop-screensaver", "no");
    setOption("loop-file", options_.loop ? "inf" : "no");
    if (!options_.audio) {
        setOption("aid", "no");
    }
    if (!options_.audio || !options_.audioDevice) {
        setOption("ao", "null");
    }
    if (options_.render) {
        setOption("vo", "libmpv");
        setOption("hwdec", "no");
    } else if (options_.window) {
        output_ = options_.output.value_or(preferredOutput().output);
        setOption("wid", QByteArray::number(qint64(*options_.window)).constData());
        setOption("force-window", "no");
        if (*output_ == Output::gpu) {
            setOption("vo", "gpu");
            setOption("hwdec", "auto-safe");
            // Our windows are X11 windows (XWayland under Wayland); a software renderer is better than none.
            setOption("gpu-context", "x11egl");
            setOption("gpu-sw", "yes");
        } else {
            // One conversion of each shown frame into a shared-memory image the size of the window.
            setOption("vo", "x11");
            setOption("hwdec", "no");
        }
    } else {
        setOption("vo", "null");
        setOption("hwdec", "no");
    }
    if (options_.decoderThreads) {
        setOption("vd-lavc-threads", QByteArray::number(*options_.decoderThreads).constData());
    }
    setOption("keepaspect", "yes");
    setOption("panscan", options_.scaling == Scaling::fill ? "1.0" : "0.0");
    setOption("pause", "yes");

    mpv_set_wakeup_callback(
        mpv_,
        [](void* context) {
            QMetaObject::invokeMethod(static_cast<VideoPlayer*>(context), &VideoPlayer::drainEvents,
                                      Qt::QueuedConnection);
        },
        this);
    if (mpv_initialize(mpv_) < 0) {
        mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
        mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        coreFailed_ = true;
        return false;
    }
    mpv_observe_property(mpv_, 0, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, 0, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, 0, "eof-reached", MPV_FORMAT_FLAG);
    emit renderCoreCreated();
    return true;
}

VideoPlayer::~VideoPlayer()
{
    if (!mpv_) {
        return;
    }
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    if (options_.render) {
        // A render item's renderer may still hold the core and its render context, which it frees on the
        // render thread: stop decoding now and leave the core to the last of us.
        command({"stop"});
        mpv_destroy(mpv_);
    } else {
        mpv_terminate_destroy(mpv_);
    }
}

const VideoPlayer::OutputChoice& VideoPlayer::preferredOutput()
{
    static const OutputChoice choice =
        chooseOutput(qEnvironmentVariable("VISTREL_VIDEO_OUTPUT"), &OpenGlRenderer::probe);
    return choice;
}

VideoPlayer::OutputChoice VideoPlayer::chooseOutput(const QString& requested,
                                                    const std::function<std::optional<QString>()>& renderer)
{
    for (const Output output : {Output::gpu, Output::software}) {
        if (requested == toRaw(output)) {
            return {output, QStringLiteral("VISTREL_VIDEO_OUTPUT=") + requested};
        }
    }
    const std::optional<QString> name = renderer();
    if (!name) {
        return {Output::software, QStringLiteral("no OpenGL context on this display")};
    }
    const bool software = OpenGlRenderer::isSoftware(*name);
    return {software ? Output::software : Output::gpu,
            QStringLiteral("OpenGL renderer \"%1\" is %2")
                .arg(*name, software ? QStringLiteral("software") : QStringLiteral("hardware"))};
}

QString VideoPlayer::toRaw(Output output)
{
    return output == Output::gpu ? QStringLiteral("gpu") : QStringLiteral("software");
}

void VideoPlayer::setOption(const char* name, const char* value)
{
    mpv_set_option_string(mpv_, name, value);
}

int VideoPlayer::setProperty(const char* name, const char* value)
{
    return ensureCore() ? mpv_set_property_string(mpv_, name, value) : MPV_ERROR_UNINITIALIZED;
}

void VideoPlayer::command(std::initializer_list<const char*> arguments)
{
    if (!mpv_) {
        return;
    }
    std::vector<const char*> argv(arguments);
    argv.push_back(nullptr);
    mpv_command(mpv_, argv.data());
}

double VideoPlayer::doubleProperty(const char* name) const
{
    double value = 0;
    if (!mpv_ || mpv_get_property(mpv_, name, MPV_FORMAT_DOUBLE, &value) < 0) {
        return 0;
    }
    return value;
}

void VideoPlayer::load(const QString& file, const std::optional<MediaTimeRange>& range)
{
    file_ = file;
    range_ = range;
    // A render item draws the player only once its core exists.
    ensureCore();
    if (options_.render && !renderTarget_) {
        openPending_ = true;
        loaded_ = false;
        return;
    }
    openFile();
}

void VideoPlayer::openFile()
{
    openPending_ = false;
    loaded_ = false;
    ended_ = false;
    loopCount_ = 0;
    loopSeekPending_ = false;
    seekRequested_ = false;
    if (!ensureCore()) {
        QMetaObject::invokeMethod(
            this, [this] { emit failed(QStringLiteral("The video player could not be created")); },
            Qt::QueuedConnection);
        return;
    }
    setProperty("vf", "");
    setProperty("start", range_ ? QByteArray::number(range_->start, 'g', 17).constData() : "none");
    setProperty("end", range_ ? QByteArray::number(range_->end(), 'g', 17).constData() : "none");
    const QByteArray path = QFile::encodeName(file_);
    // "--" style: a file name can never be read as a command option or a protocol.
    const QByteArray target = path.startsWith('/') ? path : QByteArray("./") + path;
    command({"loadfile", target.constData(), "replace"});
}

void VideoPlayer::play()
{
    setProperty("pause", "no");
    reportPaused(isPaused());
}

void VideoPlayer::pause()
{
    setProperty("pause", "yes");
    reportPaused(isPaused());
}

void VideoPlayer::reportPaused(bool paused)
{
    // Told at once as well as by mpv's event: mpv reports only a value that differs from the last one
    // it reported, so a pause undone before its event is read would go unseen.
    if (paused != reportedPaused_) {
        reportedPaused_ = paused;
        emit pausedChanged(paused);
    }
}

void VideoPlayer::rewind()
{
    pause();
    if (loaded_) {
        seekRequested_ = true;
        command({"seek", "0", "absolute+exact"});
    }
}

void VideoPlayer::stop()
{
    if (mpv_) {
        pause();
        command({"stop"});
    }
    loaded_ = false;
    openPending_ = false;
    file_.clear();
    range_.reset();
}

void VideoPlayer::seek(double seconds)
{
    if (!loaded_) {
        return;
    }
    seekRequested_ = true;
    ended_ = false;
    const QByteArray target = QByteArray::number(seconds, 'g', 17);
    command({"seek", target.constData(), "absolute+exact"});
}

void VideoPlayer::setMuted(bool muted)
{
    setProperty("mute", muted ? "yes" : "no");
}

bool VideoPlayer::isMuted() const
{
    int muted = 0;
    if (mpv_) {
        mpv_get_property(mpv_, "mute", MPV_FORMAT_FLAG, &muted);
    }
    return muted != 0;
}

void VideoPlayer::setLoopSection(const std::optional<MediaTimeRange>& section)
{
    setProperty("ab-loop-a", section ? QByteArray::number(section->start, 'g', 17).constData() : "no");
    setProperty("ab-loop-b", section ? QByteArray::number(section->end(), 'g', 17).constData() : "no");
}

void VideoPlayer::renderTargetAttached()
{
    renderTarget_ = true;
    // A file open while the target changed lost its video: it opens again, from its start.
    if (openPending_ || loaded_) {
        openFile();
    }
}

void VideoPlayer::renderTargetDetached()
{
    renderTarget_ = false;
}

void VideoPlayer::setScaling(Scaling scaling)
{
    options_.scaling = scaling;
    setProperty("panscan", scaling == Scaling::fill ? "1.0" : "0.0");
}

bool VideoPlayer::isPaused() const
{
    int paused = 1;
    if (mpv_) {
        mpv_get_property(mpv_, "pause", MPV_FORMAT_FLAG, &paused);
    }
    return paused != 0;
}

double VideoPlayer::duration() const
{
    return loaded_ ? doubleProperty("duration") : 0;
}

double VideoPlayer::position() const
{
    return loaded_ ? doubleProperty("time-pos") : 0;
}

QSize VideoPlayer::frameSize() const
{
    return loaded_
               ? QSize(int(doubleProperty("video-out-params/w")), int(doubleProperty("video-out-params/h")))
               : QSize();
}

double VideoPlayer::frameRate() const
{
    return loaded_ ? doubleProperty("estimated-vf-fps") : 0;
}

QImage VideoPlayer::snapshot() const
{
    if (!mpv_ || !loaded_) {
        return {};
    }
    const char* args[] = {"screenshot-raw", "video", nullptr};
    mpv_node result;
    if (mpv_command_ret(mpv_, args, &result) < 0) {
        return {};
    }
    QImage image;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        qint64 width = 0, height = 0, stride = 0;
        const char* format = nullptr;
        const mpv_byte_array* data = nullptr;
        for (int i = 0; i < result.u.list->num; ++i) {
            const char* key = result.u.list->keys[i];
            const mpv_node& value = result.u.list->values[i];
            if (!strcmp(key, "w")) {
                width = value.u.int64;
            } else if (!strcmp(key, "h")) {
                height = value.u.int64;
            } else if (!strcmp(key, "stride")) {
                stride = value.u.int64;
            } else if (!strcmp(key, "format")) {
                format = value.u.string;
            } else if (!strcmp(key, "data")) {
                data = value.u.ba;
            }
        }
        // "bgr0" is B, G, R, X in memory: Qt's RGB32 on little-endian.
        if (format && !strcmp(format, "bgr0") && data && width > 0 && height > 0 &&
            qint64(data->size) >= stride * height) {
            image = QImage(static_cast<const uchar*>(data->data), int(width), int(height), int(stride),
                           QImage::Format_RGB32)
                        .copy();
        }
    }
    mpv_free_node_contents(&result);
    return image;
}

void VideoPlayer::handleFileLoaded()
{
    loaded_ = true;
    applyVideoFilters();
    emit loaded();
}

void VideoPlayer::applyVideoFilters()
{
    QByteArrayList filters;
    if (options_.maximumSize) {
        const double width = doubleProperty("width");
        const double height = doubleProperty("height");
        const double scale = width > 0 && height > 0
                                 ? std::min({options_.maximumSize->width() / width,
                                             options_.maximumSize->height() / height, 1.0})
                                 : 1.0;
        if (scale < 1.0) {
            // Even sizes: the decoder's 4:2:0 frames cannot be cut between two pixels.
            const auto even = [](double size) { return QByteArray::number(std::max(2, int(size / 2) * 2)); };
            filters << "scale=" + even(width * scale) + ":" + even(height * scale);
        }
    }
    bool capsRate = false;
    if (options_.maximumFrameRate && doubleProperty("container-fps") > *options_.maximumFrameRate) {
        filters << "lavfi=[fps=" + QByteArray::number(*options_.maximumFrameRate) + "]";
        capsRate = true;
    }
    if (filters.isEmpty()) {
        return;
    }
    if (const int error = setProperty("vf", filters.join(',').constData()); error < 0 && capsRate) {
        emit frameRateCapFailed(QString::fromUtf8(mpv_error_string(error)));
    }
}

void VideoPlayer::drainEvents()
{
    // Handlers of our signals may destroy the player; stop as soon as that happens.
    const QPointer<VideoPlayer> alive(this);
    while (alive && mpv_) {
        mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            break;
        }
        switch (event->event_id) {
        case MPV_EVENT_FILE_LOADED:
            handleFileLoaded();
            break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<mpv_event_property*>(event->data);
            if (property->format == MPV_FORMAT_DOUBLE && !strcmp(property->name, "time-pos")) {
                emit positionChanged(*static_cast<double*>(property->data));
            } else if (property->format == MPV_FORMAT_FLAG && !strcmp(property->name, "pause")) {
                reportPaused(*static_cast<int*>(property->data) != 0);
            } else if (property->format == MPV_FORMAT_FLAG && !strcmp(property->name, "eof-reached")) {
                const bool reached = *static_cast<int*>(property->data) != 0;
                if (reached && loaded_ && options_.keepOpen && !ended_) {
                    ended_ = true;
                    emit ended();
                }
            }
            break;
        }
        case MPV_EVENT_SEEK:
            // A seek nobody asked for is the loop going back to the start.
            loopSeekPending_ = !seekRequested_;
            seekRequested_ = false;
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (loopSeekPending_) {
                loopSeekPending_ = false;
                emit loopCompleted(++loopCount_);
            }
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<mpv_event_end_file*>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR && options_.render && !renderTarget_ &&
                !file_.isEmpty()) {
                // The video went with the render target; the next target opens the file again.
                loaded_ = false;
                openPending_ = true;
            } else if (end->reason == MPV_END_FILE_REASON_ERROR) {
                loaded_ = false;
                // Without sound, a file with nothing but audio has nothing to play.
                emit failed(end->error == MPV_ERROR_NOTHING_TO_PLAY && !options_.audio
                                ? QStringLiteral("No video track found")
                                : QString::fromUtf8(mpv_error_string(end->error)));
            }
            break;
        }
        default:
            break;
        }
    }
}
