#pragma once

#include "EncodingEvent.h"
#include "EncodingParameters.h"
#include "EncodingState.h"
#include "FrameCounts.h"
#include "HevcEncoder.h"
#include "MediaAsset.h"
#include "OutputPlan.h"
#include "SourceAssetInfo.h"
#include "VideoOutputInfo.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MediaInterrupt;
struct SourceProbe;

// Makes the wallpaper video of a vistrel: analyses the source, plans the output, and either re-encodes
// it to HEVC Main10 with a temporal base layer at half the output rate or, when it is such a movie
// already and the quality is 100 %, copies its packets. Lives on the main thread; one job at a time.
class VistrelVideoEncoder : public QObject {
    Q_OBJECT
    Q_PROPERTY(SourceAssetInfo* sourceAsset READ sourceAsset CONSTANT)
    Q_PROPERTY(VideoOutputInfo* outputInfo READ outputInfo CONSTANT)
    Q_PROPERTY(EncodingParameters* parameters READ parameters CONSTANT)
    Q_PROPERTY(QString encodingState READ encodingStateText NOTIFY encodingStateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool isPassthrough READ isPassthrough NOTIFY isPassthroughChanged)

public:
    explicit VistrelVideoEncoder(QObject* parent = nullptr);
    // Stops a running job's reads and waits for its worker thread.
    ~VistrelVideoEncoder() override;

    SourceAssetInfo* sourceAsset() const { return sourceAsset_; }
    VideoOutputInfo* outputInfo() const { return outputInfo_; }
    EncodingParameters* parameters() const { return parameters_; }
    EncodingState encodingState() const { return encodingState_; }
    QString encodingStateText() const { return toString(encodingState_); }
    // The error of the last failed job.
    std::optional<EncodingFailure> failure() const { return failure_; }
    double progress() const { return progress_; }
    bool isPassthrough() const { return isPassthrough_; }
    qint64 expectedFrameCount() const { return expectedFrameCount_; }
    // Frames of the last job: read, encoded and written, and the encoder that made them.
    FrameCounts frameCounts() const { return frameCounts_; }

    HevcEncoder::Backend encoderBackend() const { return backend_; }
    void setEncoderBackend(HevcEncoder::Backend backend) { backend_ = backend; }
    // How long an analysis may take; 30 s unless a test shortens it.
    void setAnalysisTimeout(std::chrono::milliseconds timeout) { analysisTimeout_ = timeout; }

    // The quality percentage, 0 to 100: sets the target bit rate and the size estimate.
    void setQualityPercentage(double percentage);
    // The expected size of the output in bytes.
    qint64 estimatedFileSize() const;
    // The average bit rate a re-encode is given: the target scaled by the source codec's factor, as the
    // size estimate assumes, so that the file written is the size shown.
    qint64 encodedBitrate() const;

    // Reads a newly loaded movie into `sourceAsset` under the analysis time-out; never throws.
    QCoro::Task<void> analyzeSourceAsset(const MediaAsset& asset);
    // Refreshes the duration, the passthrough flag and the estimate after a trim; never throws.
    QCoro::Task<void> updateForTrimmedAsset(const MediaAsset& asset);
    // The output plan of `asset`, published in the description objects. Throws EncoderError 2 or 3, or
    // the platform's error.
    QCoro::Task<void> analyzeInputVideo(const MediaAsset& asset);

    // Starts a job that writes the wallpaper video of `asset` to `outputPath` and returns. Every state
    // change and every callback happens on the main thread; nothing is left at the output on failure.
    void encodeVideo(const MediaAsset& asset, const QString& outputPath, const EncodingCallback& callback);
    // Stops the running job between frames: it fails, leaving nothing at the output.
    void cancelEncoding();

    // The target bit rate for a quality: from the track's data rate, else the file's average rate.
    struct Bitrate {
        double source = 0; // the source rate used, bits per second
        qint64 target = 0;
    };
    static Bitrate calculateAdaptiveBitrate(float estimatedDataRate, qint64 fileSize, double duration,
                                            double percentage);
    // bits = target × duration, plus audio at 256 kbit/s; scaled by the source codec's factor.
    static qint64 estimateSize(qint64 targetBitrate, double duration, bool countsAudio,
                               const QString& codecType);
    static double codecEfficiencyFactor(const QString& codecType);
    // Whether a track is already 'hvc1' HEVC of 4:2:0 10-bit samples with two or more temporal layers.
    static bool detectHasTSCL(const QString& codecType, const QByteArray& configurationRecord);
    static qint64 fileSize(const QString& path);
    // The HEVC level number for a pixel rate.
    static int hevcLevel(qint64 width, qint64 height, double frameRate);
    int hevcLevel() const;

signals:
    void encodingStateChanged();
    void progressChanged();
    void isPassthroughChanged();

private:
    QCoro::Task<SourceProbe> performSourceAnalysis(const MediaAsset& asset,
                                                   std::shared_ptr<MediaInterrupt> interrupt);
    QCoro::Task<void> continueEncoding(const MediaAsset& asset, const QString& outputPath,
                                       const EncodingCallback& callback);
    void applyPlan(const SourceProbe& probe, std::optional<double> sourceDataRate = std::nullopt);
    void setupObservers();
    void setEncodingState(EncodingState state, const std::optional<EncodingFailure>& failure = std::nullopt);
    void setProgress(double progress);
    void setIsPassthrough(bool passthrough);
    void fail(const EncodingCallback& callback, const EncodingFailure& failure);
    // The summary of a re-encoded movie once its writer has finished.
    void logWrittenMovie(qint64 frames, bool hasAudioTrack) const;
    void postProgress(double progress);

    // Runs `work` on a worker thread and resumes on the main thread with its result or its error.
    template <typename T> QCoro::Task<T> inBackground(const std::function<T()>& work);

    SourceAssetInfo* sourceAsset_;
    VideoOutputInfo* outputInfo_;
    EncodingParameters* parameters_;
    EncodingState encodingState_ = EncodingState::idle;
    std::optional<EncodingFailure> failure_;
    double progress_ = 0;
    bool isPassthrough_ = false;
    qint64 expectedFrameCount_ = 0;
    FrameCounts frameCounts_;
    OutputPlan plan_;
    HevcEncoder::Backend backend_ = HevcEncoder::Backend::automatic;
    std::chrono::milliseconds analysisTimeout_ = std::chrono::seconds(30);
    std::shared_ptr<MediaInterrupt> jobInterrupt_;
    QFuture<void> worker_;
};
