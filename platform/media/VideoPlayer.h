#pragma once

#include "MediaTimeRange.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWindow>
#include <functional>
#include <optional>

struct mpv_handle;

// Plays one video file through libmpv, optionally into a native window, with safe options always:
// no configuration files, scripts, network protocols or side-car files. Loops are reported each time
// playback restarts at the start of the file. Destroying the player stops its decoder at once.
class VideoPlayer : public QObject {
    Q_OBJECT
public:
    enum class Scaling { fill, fit };
    // How frames reach a window: OpenGL, or converted in software and put straight into the window
    // through shared memory, which costs far less where OpenGL itself runs in software.
    enum class Output { gpu, software };

    struct OutputChoice {
        Output output = Output::software;
        // What decided it: the override or the renderer found.
        QString reason;
    };

    struct Options {
        bool loop = true;
        bool audio = false;
        // With `audio`: false decodes and mixes the sound for no device (a player nobody listens to).
        bool audioDevice = true;
        Scaling scaling = Scaling::fill;
        // Frames above this rate are dropped before display; nothing: the file's own rate.
        std::optional<double> maximumFrameRate;
        // Renders into this native window; without one, frames are decoded but not shown.
        std::optional<WId> window;
        // The output in that window; nothing: the machine's (preferredOutput()).
        std::optional<Output> output;
        // Decoding threads; nothing: FFmpeg's choice, about one per core. Each holds frames of its own.
        std::optional<int> decoderThreads;
        // Frames go to a VideoRenderItem through libmpv's render API. A file given to load() opens once
        // an item draws the player: without a render target mpv would drop the video track.
        bool render = false;
        // Without `loop`: the last frame stays at the end of the file, which reports ended().
        bool keepOpen = false;
        // Larger videos are scaled down to fit inside this size, their aspect kept, before display.
        std::optional<QSize> maximumSize;
    };

    // The cheaper output of this machine, decided on first use and kept for the process.
    static const OutputChoice& preferredOutput();
    // `requested` ("gpu" or "software", from VISTREL_VIDEO_OUTPUT) when it names one; otherwise OpenGL
    // when `renderer` yields a hardware renderer, software when it yields a software one or none.
    static OutputChoice chooseOutput(const QString& requested,
                                     const std::function<std::optional<QString>()>& renderer);
    static QString toRaw(Output output);

    explicit VideoPlayer(const Options& options, QObject* parent = nullptr);
    ~VideoPlayer() override;

    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // With `range`, only that part of the file plays (positions stay the file's); for players that do not
    // loop, as mpv's loop goes back to the file's start.
    void load(const QString& file, const std::optional<MediaTimeRange>& range = std::nullopt);
    void play();
    void pause();
    // Pauses and goes back to the first frame.
    void rewind();
    // Unloads the file; the player can load another.
    void stop();

    // An exact seek to `seconds` of the file.
    void seek(double seconds);
    void setMuted(bool muted);
    bool isMuted() const;
    // Playback repeats `section` of the file; nothing: the whole file again.
    void setLoopSection(const std::optional<MediaTimeRange>& section);
    void setScaling(Scaling scaling);

    // For VideoRenderItem's renderer only: the core to make a render context on, and the calls that tell
    // the player its frames have a target (or lost it).
    mpv_handle* renderCore() const { return mpv_; }
    void renderTargetAttached();
    void renderTargetDetached();

    // The output in the window; nothing without one.
    std::optional<Output> output() const { return output_; }
    bool isLoaded() const { return loaded_; }
    bool isPaused() const;
    QString file() const { return file_; }
    std::optional<MediaTimeRange> range() const { return range_; }
    // Playback stopped on the last frame (keepOpen only).
    bool hasEnded() const { return ended_; }
    // Seconds; 0 until loaded.
    double duration() const;
    double position() const;
    int loopCount() const { return loopCount_; }
    // The size of the frames as they leave the filters; empty until the first is decoded.
    QSize frameSize() const;
    // Frames per second after filtering, as displayed.
    double frameRate() const;

    // The frame on screen, at the video's own size; a null image when there is none.
    QImage snapshot() const;

signals:
    void loaded();
    // Playback went back to the start of the file by itself; `count` loops completed so far.
    void loopCompleted(int count);
    // The file could not be opened or decoded.
    void failed(const QString& message);
    // The end of the file or of its range was reached with keepOpen; playback holds the last frame.
    void ended();
    void positionChanged(double seconds);
    void pausedChanged(bool paused);
    // The file plays faster than the maximum frame rate because the rate filter was refused.
    void frameRateCapFailed(const QString& message);
    // The core exists from now on: a render item may attach to it.
    void renderCoreCreated();

private:
    bool ensureCore();
    void drainEvents();
    void reportPaused(bool paused);
    void openFile();
    void handleFileLoaded();
    void applyVideoFilters();
    void command(std::initializer_list<const char*> arguments);
    void setOption(const char* name, const char* value);
    int setProperty(const char* name, const char* value);
    double doubleProperty(const char* name) const;

    Options options_;
    std::optional<Output> output_;
    mpv_handle* mpv_ = nullptr;
    bool coreFailed_ = false;
    QString file_;
    std::optional<MediaTimeRange> range_;
    bool renderTarget_ = false;
    bool openPending_ = false;
    bool loaded_ = false;
    bool ended_ = false;
    bool seekRequested_ = false;
    bool loopSeekPending_ = false;
    // The paused state last announced through pausedChanged (mpv starts paused).
    bool reportedPaused_ = true;
    int loopCount_ = 0;
};
