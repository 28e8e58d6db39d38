#include "VistrelVideoEncoder.h"

#include "AppLogger.h"
#include "AudioCopy.h"
#include "EncoderError.h"
#include "LogNumber.h"
#include "MediaError.h"
#include "MediaInterrupt.h"
#include "PassthroughRemux.h"
#include "ReencodeJob.h"
#include "SourceProbe.h"

#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent>
#include <cmath>
#include <qcoro/qcorofuture.h>
#include <sys/stat.h>

namespace {

const qint64 minimumTarget = 1'000'000;
const qint64 maximumTarget = 200'000'000;
const qint64 fallbackBitrate = 10'000'000;

qint64 clampTarget(double target)
{
    if (!std::isfinite(target) || target <= double(minimumTarget)) {
        return minimumTarget;
    }
    return target >= double(maximumTarget) ? maximumTarget : qint64(target);
}

bool isMissingVideo(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MediaError& media) {
        return SourceProbe::isMissingVideo(media);
    } catch (...) {
        return false;
    }
}

QString assetName(const MediaAsset& asset)
{
    return asset.isComposition() ? QStringLiteral("Composition") : QFileInfo(asset.path).fileName();
}

} // namespace

VistrelVideoEncoder::VistrelVideoEncoder(QObject* parent)
    : QObject(parent), sourceAsset_(new SourceAssetInfo(this)), outputInfo_(new VideoOutputInfo(this)),
      parameters_(new EncodingParameters(this))
{
    setupObservers();
}

VistrelVideoEncoder::~VistrelVideoEncoder()
{
    if (jobInterrupt_) {
        jobInterrupt_->cancel();
    }
    worker_.waitForFinished();
}

template <typename T> QCoro::Task<T> VistrelVideoEncoder::inBackground(const std::function<T()>& work)
{
    const std::function<T()> body = work;
    auto result = std::make_shared<std::optional<T>>();
    auto error = std::make_shared<std::exception_ptr>();
    QFuture<void> future = QtConcurrent::run([body, result, error] {
        try {
            *result = body();
        } catch (...) {
            *error = std::current_exception();
        }
    });
    worker_ = future;
    co_await future;
    if (*error) {
        std::rethrow_exception(*error);
    }
    T value = std::move(**result);
    co_return value;
}

void VistrelVideoEncoder::setupObservers()
{
    outputInfo_->setEstimatedFileSize(estimatedFileSize());
    QPointer<VistrelVideoEncoder> self(this);
    connect(parameters_, &EncodingParameters::includeAudioChanged, this, [self] {
        if (self) {
            self->outputInfo_->setEstimatedFileSize(self->estimatedFileSize());
        }
    });
}

void VistrelVideoEncoder::setQualityPercentage(double percentage)
{
    AppLogger::debug(QStringLiteral("setQualityPercentage: %1%").arg(LogNumber::of(percentage)));
    parameters_->setCompressionPercentage(percentage);
    if (!(sourceAsset_->bitrate() > 0)) {
        AppLogger::warning(QStringLiteral("🔍 sourceAsset.bitrate is 0, cannot calculate estimated size"));
        return;
    }
    const qint64 target = clampTarget(percentage / 100.0 * sourceAsset_->bitrate());
    outputInfo_->setTargetBitrate(target);
    AppLogger::info(QStringLiteral("Quality %1% -> target bitrate: %2Mbps")
                        .arg(LogNumber::of(percentage))
                        .arg(target / 1'000'000));
    const qint64 estimate = estimatedFileSize();
    outputInfo_->setEstimatedFileSize(estimate);
    AppLogger::info(QStringLiteral("🔍 Quality changed -> estimated file size: %1 bytes (%2MB)")
                        .arg(estimate)
                        .arg(estimate / 1'000'000));
}

qint64 VistrelVideoEncoder::estimatedFileSize() const
{
    if (isPassthrough_) {
        return sourceAsset_->fileSize();
    }
    const bool countsAudio = parameters_->includeAudio() && sourceAsset_->hasAudio();
    return estimateSize(outputInfo_->targetBitrate(), sourceAsset_->duration(), countsAudio,
                        sourceAsset_->codecType());
}

qint64 VistrelVideoEncoder::encodedBitrate() const
{
    return qint64(codecEfficiencyFactor(sourceAsset_->codecType()) * double(outputInfo_->targetBitrate()));
}

qint64 VistrelVideoEncoder::estimateSize(qint64 targetBitrate, double duration, bool countsAudio,
                                         const QString& codecType)
{
    if (targetBitrate <= 0 || !(duration > 0) || !std::isfinite(duration)) {
        return 0;
    }
    double bits = double(targetBitrate) * duration;
    if (countsAudio) {
        bits += 256'000.0 * duration;
    }
    const double bytes = codecEfficiencyFactor(codecType) * bits * 0.125;
    return bytes < 9.0e18 ? qint64(bytes) : 0;
}

VistrelVideoEncoder::Bitrate VistrelVideoEncoder::calculateAdaptiveBitrate(float estimatedDataRate,
                                                                           qint64 fileSize, double duration,
                                                                           double percentage)
{
    AppLogger::debug(
        QStringLiteral("VideoTrack.estimatedDataRate = %1").arg(LogNumber::of(estimatedDataRate)));
    if (estimatedDataRate > 0) {
        const double rate = estimatedDataRate;
        const double target = percentage / 100.0 * rate;
        AppLogger::info(
            QStringLiteral("Using actual video track bitrate: %1Mbps -> target: %2Mbps (quality: %3%)")
                .arg(qint64(rate / 1'000'000))
                .arg(qint64(target) / 1'000'000)
                .arg(qint64(percentage)));
        return Bitrate{rate, clampTarget(target)};
    }
    if (duration > 0 && std::isfinite(duration)) {
        const double rate = double(fileSize) * 8.0 / duration;
        const double target = percentage / 100.0 * rate;
        AppLogger::info(QStringLiteral("Using file size estimate: %1Mbps -> target: %2Mbps")
                            .arg(qint64(rate / 1'000'000))
                            .arg(qint64(target) / 1'000'000));
        return Bitrate{rate, clampTarget(target)};
    }
    return Bitrate{double(fallbackBitrate), fallbackBitrate};
}

double VistrelVideoEncoder::codecEfficiencyFactor(const QString& codecType)
{
    const QString name = codecType.toLower();
    static const QList<std::pair<QStringList, double>> factors = {
        {{"avc1", "h264", "h.264"}, 0.7},
        {{"mp4v", "xvid", "divx"}, 0.6},
        {{"hev1", "hvc1", "h265", "h.265", "hevc"}, 1.0},
        {{"vp8"}, 0.75},
        {{"vp9", "av01"}, 0.95},
    };
    for (const auto& [names, factor] : factors) {
        if (names.contains(name)) {
            return factor;
        }
    }
    return 0.8;
}

bool VistrelVideoEncoder::detectHasTSCL(const QString& codecType, const QByteArray& configurationRecord)
{
    if (codecType != QStringLiteral("hvc1")) {
        return false;
    }
    if (configurationRecord.size() <= 21) {
        AppLogger::info(QStringLiteral("TSCL detection: could not read hvcC box"));
        return false;
    }
    const auto byte = [&](int index) { return quint8(configurationRecord.at(index)); };
    const bool chroma420 = (byte(16) & 0x03) == 1;
    const bool luma10 = (byte(17) & 0x07) == 2;
    const bool chroma10 = (byte(18) & 0x07) == 2;
    const bool layered = (byte(21) & 0x30) != 0;
    return chroma420 && luma10 && chroma10 && layered;
}

qint64 VistrelVideoEncoder::fileSize(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return 0;
    }
    return status.st_size;
}

int VistrelVideoEncoder::hevcLevel(qint64 width, qint64 height, double frameRate)
{
    const double rate = double(width * height) * frameRate;
    if (rate < 27'648'000) {
        return 93;
    }
    if (rate < 62'208'000) {
        return 123;
    }
    if (rate < 124'416'000) {
        return 153;
    }
    if (rate < 248'832'000) {
        return 156;
    }
    return 153;
}

int VistrelVideoEncoder::hevcLevel() const
{
    return hevcLevel(outputInfo_->width(), outputInfo_->height(), outputInfo_->frameRate());
}

void VistrelVideoEncoder::setEncodingState(EncodingState state, const std::optional<EncodingFailure>& failure)
{
    if (failure) {
        failure_ = failure;
    }
    encodingState_ = state;
    emit encodingStateChanged();
}

void VistrelVideoEncoder::setProgress(double progress)
{
    if (progress_ != progress) {
        progress_ = progress;
        emit progressChanged();
    }
}

void VistrelVideoEncoder::setIsPassthrough(bool passthrough)
{
    if (isPassthrough_ != passthrough) {
        isPassthrough_ = passthrough;
        emit isPassthroughChanged();
    }
}

void VistrelVideoEncoder::postProgress(double progress)
{
    QPointer<VistrelVideoEncoder> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, progress] {
            if (self) {
                self->setProgress(progress);
            }
        },
        Qt::QueuedConnection);
}

// --- Analysis ---

QCoro::Task<void> VistrelVideoEncoder::analyzeSourceAsset(const MediaAsset& asset)
{
    const MediaAsset movie = asset;
    if (movie.isComposition()) {
        AppLogger::info(QStringLiteral("Starting video analysis for asset composition"));
    } else {
        AppLogger::info(QStringLiteral("Starting video analysis for: ") + assetName(movie));
    }
    sourceAsset_->setUrl(movie.isComposition() ? QString() : movie.path);
    sourceAsset_->setFileName(assetName(movie));
    sourceAsset_->setIsAnalyzed(false);
    sourceAsset_->setAnalysisError(std::nullopt);

    auto interrupt = std::make_shared<MediaInterrupt>();
    interrupt->setDeadline(MediaInterrupt::Clock::now() + analysisTimeout_);
    const int timeoutSeconds =
        int(std::chrono::duration_cast<std::chrono::seconds>(analysisTimeout_).count());
    std::optional<EncodingFailure> failure;
    // The session may close while the analysis runs off the main thread.
    const QPointer<VistrelVideoEncoder> self(this);
    try {
        QCoro::Task<SourceProbe> analysis = performSourceAnalysis(movie, interrupt);
        const SourceProbe probe = co_await std::move(analysis);
        if (!self) {
            co_return;
        }
        AppLogger::info(QStringLiteral("Video analysis completed successfully"));
        const bool passthrough =
            !movie.isComposition() && detectHasTSCL(probe.codecType, probe.configurationRecord);
        setIsPassthrough(passthrough);
        if (passthrough) {
            outputInfo_->setEstimatedFileSize(sourceAsset_->fileSize());
        }
    } catch (...) {
        failure = interrupt->isInterrupted() ? EncodingFailure::from(std::make_exception_ptr(
                                                   EncoderError::analysisTimedOut(timeoutSeconds)))
                                             : EncodingFailure::from(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        AppLogger::error(QStringLiteral("Video analysis failed or timed out: ") + failure->message);
        sourceAsset_->setAnalysisError(failure);
        sourceAsset_->setIsAnalyzed(true);
    }
    if (!sourceAsset_->isAnalyzed()) {
        sourceAsset_->setIsAnalyzed(true);
        AppLogger::debug(QStringLiteral("Force-set isAnalyzed to true"));
    }
}

QCoro::Task<SourceProbe> VistrelVideoEncoder::performSourceAnalysis(const MediaAsset& asset,
                                                                    std::shared_ptr<MediaInterrupt> interrupt)
{
    const MediaAsset movie = asset;
    const std::shared_ptr<MediaInterrupt> deadline = interrupt;
    struct Facts {
        SourceProbe probe;
        bool hasAudio = false;
    };
    const std::function<Facts()> work = [movie, deadline] {
        Facts found{SourceProbe::read(movie, deadline.get()), false};
        found.hasAudio = found.probe.hasAudioTrack && AudioCopy::checkAudioHasContent(movie, deadline.get());
        return found;
    };
    Facts facts;
    const QPointer<VistrelVideoEncoder> self(this);
    try {
        QCoro::Task<Facts> task = inBackground<Facts>(work);
        facts = co_await std::move(task);
    } catch (...) {
        if (isMissingVideo(std::current_exception())) {
            throw EncoderError::noVideoTrack();
        }
        throw;
    }
    if (!self) {
        co_return facts.probe;
    }
    if (deadline->isInterrupted()) {
        throw EncoderError::analysisTimedOut(0);
    }
    sourceAsset_->setFileSize(facts.probe.fileSize);
    sourceAsset_->setDuration(facts.probe.duration);
    sourceAsset_->setHasAudio(facts.hasAudio);
    sourceAsset_->setIsAnalyzed(true);
    try {
        applyPlan(facts.probe);
    } catch (const Error& error) {
        throw EncoderError::analysisFailed(error.localizedDescription());
    }
    co_return facts.probe;
}

QCoro::Task<void> VistrelVideoEncoder::updateForTrimmedAsset(const MediaAsset& asset)
{
    const MediaAsset movie = asset;
    // A composition's length is its range and it is never passed through: its file is not read.
    if (movie.isComposition()) {
        sourceAsset_->setDuration(movie.range->duration);
        setIsPassthrough(false);
        outputInfo_->setEstimatedFileSize(estimatedFileSize());
        co_return;
    }
    const std::function<SourceProbe()> work = [movie] { return SourceProbe::read(movie); };
    std::optional<SourceProbe> probe;
    const QPointer<VistrelVideoEncoder> self(this);
    try {
        QCoro::Task<SourceProbe> task = inBackground<SourceProbe>(work);
        probe = co_await std::move(task);
    } catch (const Error& error) {
        AppLogger::error(QStringLiteral("Failed to get trimmed duration: ") + error.localizedDescription());
        co_return;
    }
    if (!self) {
        co_return;
    }
    sourceAsset_->setDuration(probe->duration);
    setIsPassthrough(detectHasTSCL(probe->codecType, probe->configurationRecord));
    outputInfo_->setEstimatedFileSize(estimatedFileSize());
}

QCoro::Task<void> VistrelVideoEncoder::analyzeInputVideo(const MediaAsset& asset)
{
    const MediaAsset movie = asset;
    const std::function<SourceProbe()> work = [movie] { return SourceProbe::read(movie); };
    const QPointer<VistrelVideoEncoder> self(this);
    QCoro::Task<SourceProbe> task = inBackground<SourceProbe>(work);
    const SourceProbe probe = co_await std::move(task);
    if (self) {
        applyPlan(probe);
    }
}

void VistrelVideoEncoder::applyPlan(const SourceProbe& probe, std::optional<double> sourceDataRate)
{
    if (!probe.codecKnown) {
        throw EncoderError::unreadableCodecInformation();
    }
    const OutputPlan plan = OutputPlan::make(probe.nominalFrameRate, probe.duration, probe.displaySize());
    // A plan without one frame a second or a finite length cannot be followed by an encode.
    if (!plan.isEncodable(probe.duration) || probe.displaySize().isEmpty()) {
        throw EncoderError::unreadableTrackProperties();
    }
    // Refused before anything is published or encoded.
    if (!plan.fitsLevel()) {
        const bool square = probe.pixelAspect.num == probe.pixelAspect.den;
        throw EncoderError::sourceTooLarge(
            plan.displaySize.width(), plan.displaySize.height(), plan.frameRate,
            square ? QString()
                   : QStringLiteral("%1×%2").arg(probe.storedSize.width()).arg(probe.storedSize.height()),
            square ? QString()
                   : QStringLiteral("%1:%2").arg(probe.pixelAspect.num).arg(probe.pixelAspect.den));
    }
    if (!plan.fitsLength(probe.duration, probe.frameCount)) {
        throw EncoderError::sourceTooLong(probe.duration,
                                          std::max(plan.expectedFrameCount, probe.frameCount));
    }
    const Bitrate bitrate =
        calculateAdaptiveBitrate(float(sourceDataRate.value_or(probe.estimatedDataRate)), sourceAsset_->fileSize(),
                                 probe.duration, parameters_->compressionPercentage());
    const bool countsAudio = parameters_->includeAudio() && sourceAsset_->hasAudio();
    const qint64 estimate = estimateSize(bitrate.target, probe.duration, countsAudio, probe.codecType);

    sourceAsset_->setBitrate(bitrate.source);
    outputInfo_->setWidth(plan.evenSize.width());
    outputInfo_->setHeight(plan.evenSize.height());
    outputInfo_->setFrameRate(plan.frameRate);
    outputInfo_->setBaseLayerFrameRate(0.5 * plan.frameRate);
    parameters_->setGopSize(plan.gopSize);
    outputInfo_->setTargetBitrate(bitrate.target);
    outputInfo_->setEstimatedFileSize(estimate);
    outputInfo_->setColorPrimaries(QStringLiteral("rec709"));
    outputInfo_->setTransferFunction(QStringLiteral("rec709"));
    outputInfo_->setColorMatrix(QStringLiteral("rec709"));
    expectedFrameCount_ = plan.expectedFrameCount;
    sourceAsset_->setWidth(plan.displaySize.width());
    sourceAsset_->setHeight(plan.displaySize.height());
    sourceAsset_->setFrameRate(double(probe.nominalFrameRate));
    sourceAsset_->setCodecType(probe.codecType);
    plan_ = plan;

    AppLogger::info(QStringLiteral("Adaptive Video Analysis:"));
    AppLogger::info(QStringLiteral("  Input: %1x%2 @ %3 fps")
                        .arg(plan.displaySize.width())
                        .arg(plan.displaySize.height())
                        .arg(LogNumber::of(double(probe.nominalFrameRate))));
    AppLogger::info(QStringLiteral("  Output: %1x%2 @ %3 fps")
                        .arg(plan.evenSize.width())
                        .arg(plan.evenSize.height())
                        .arg(LogNumber::of(plan.frameRate)));
    AppLogger::info(QStringLiteral("  Duration: %1s").arg(QString::asprintf("%.2f", probe.duration)));
    AppLogger::info(QStringLiteral("  Codec: ") + probe.codecType);
    AppLogger::info(QStringLiteral("  Color: rec709 / rec709 / rec709"));
    AppLogger::info(QStringLiteral("  Target bitrate: %1 Mbps").arg(bitrate.target / 1'000'000));
    AppLogger::info(QStringLiteral("  Base layer: %1 fps").arg(LogNumber::of(0.5 * plan.frameRate)));
    AppLogger::info(QStringLiteral("  Expected frames: %1").arg(plan.expectedFrameCount));
    AppLogger::info(QStringLiteral("  Estimated size: %1MB").arg(estimate / 1'000'000));
}

// --- Encoding ---

void VistrelVideoEncoder::encodeVideo(const MediaAsset& asset, const QString& outputPath,
                                      const EncodingCallback& callback)
{
    AppLogger::info(QStringLiteral("Creating aerial-compatible video with adaptive encoding..."));
    setEncodingState(EncodingState::encoding);
    setProgress(0);
    frameCounts_ = FrameCounts();
    failure_.reset();
    // Made before the source is read, so that a cancel right after the start holds.
    jobInterrupt_ = std::make_shared<MediaInterrupt>();
    continueEncoding(asset, outputPath, callback);
}

void VistrelVideoEncoder::logWrittenMovie(qint64 frames, bool hasAudioTrack) const
{
    AppLogger::info(QStringLiteral("Vistrel video created successfully!"));
    AppLogger::info(
        QStringLiteral("   Resolution: %1x%2").arg(outputInfo_->width()).arg(outputInfo_->height()));
    AppLogger::info(QStringLiteral("   Duration: %1s at %2 fps")
                        .arg(QString::asprintf("%.2f", sourceAsset_->duration()),
                             LogNumber::of(outputInfo_->frameRate())));
    AppLogger::info(QStringLiteral("   Base (%1 fps)").arg(LogNumber::of(outputInfo_->baseLayerFrameRate())));
    AppLogger::info(QStringLiteral("   Frames: %1").arg(frames));
    AppLogger::info(
        QStringLiteral("   Color: %1 / %2 / %3")
            .arg(outputInfo_->colorPrimaries(), outputInfo_->transferFunction(), outputInfo_->colorMatrix()));
    const QString audio = hasAudioTrack                 ? QStringLiteral("Included")
                          : parameters_->includeAudio() ? QStringLiteral("None in source")
                                                        : QStringLiteral("Excluded");
    AppLogger::info(QStringLiteral("   Audio: ") + audio);
}

void VistrelVideoEncoder::cancelEncoding()
{
    if (jobInterrupt_) {
        jobInterrupt_->cancel();
    }
}

void VistrelVideoEncoder::fail(const EncodingCallback& callback, const EncodingFailure& failure)
{
    setEncodingState(EncodingState::failed, failure);
    callback(EncodingEvent::failed(failure));
}

QCoro::Task<void> VistrelVideoEncoder::continueEncoding(const MediaAsset& asset, const QString& outputPath,
                                                        const EncodingCallback& callback)
{
    const MediaAsset movie = asset;
    const QString output = outputPath;
    const EncodingCallback report = callback;

    const std::function<SourceProbe()> probing = [movie] { return SourceProbe::read(movie); };
    std::optional<SourceProbe> probe;
    try {
        QCoro::Task<SourceProbe> task = inBackground<SourceProbe>(probing);
        probe = co_await std::move(task);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (isMissingVideo(error)) {
            AppLogger::error(QStringLiteral("No video track found"));
            fail(report, EncodingFailure::from(std::make_exception_ptr(EncoderError::noVideoTrack())));
        } else {
            const EncodingFailure failure = EncodingFailure::from(error);
            AppLogger::error(QStringLiteral("Error loading video tracks: ") + failure.message);
            fail(report, failure);
        }
        co_return;
    }
    // The movie encoded may be the editor's own copy of the opened one (its keyframes aligned, at several
    // times the opened movie's rate): the rate the output follows is the opened movie's, as analysed.
    const std::optional<double> sourceDataRate =
        sourceAsset_->isAnalyzed() && sourceAsset_->bitrate() > 0 ? std::optional(sourceAsset_->bitrate())
                                                                  : std::nullopt;
    try {
        applyPlan(*probe, sourceDataRate);
    } catch (...) {
        const EncodingFailure failure = EncodingFailure::from(std::current_exception());
        AppLogger::error(QStringLiteral("Video analysis failed: ") + failure.message);
        fail(report, failure);
        co_return;
    }
    setEncodingState(EncodingState::encoding);
    report(EncodingEvent::progressed(0.0));

    const double quality = parameters_->compressionPercentage();
    const bool passthrough = isPassthrough_ && !movie.isComposition() && quality >= 100;
    const bool wantsAudio = parameters_->includeAudio() && sourceAsset_->hasAudio();
    const std::shared_ptr<MediaInterrupt> interrupt = jobInterrupt_;

    FrameCounts counts;
    try {
        if (passthrough) {
            const PassthroughRemux::Settings settings{movie, output, wantsAudio, expectedFrameCount_,
                                                      probe->frameCount};
            const std::function<FrameCounts()> remux = [this, settings, interrupt] {
                return PassthroughRemux::run(
                    settings, [this](double fraction) { postProgress(fraction); }, interrupt.get());
            };
            QCoro::Task<FrameCounts> task = inBackground<FrameCounts>(remux);
            counts = co_await std::move(task);
        } else {
            ReencodeJob::Settings settings;
            settings.asset = movie;
            settings.outputPath = output;
            settings.probe = *probe;
            settings.plan = plan_;
            settings.targetBitrate = encodedBitrate();
            settings.quality = quality;
            settings.backend = backend_;
            settings.includeAudio = wantsAudio;
            settings.level = hevcLevel();
            settings.colorPrimaries = outputInfo_->colorPrimaries();
            settings.transferFunction = outputInfo_->transferFunction();
            settings.colorMatrix = outputInfo_->colorMatrix();
            const double expected = double(expectedFrameCount_);
            const std::function<FrameCounts()> reencode = [this, settings, expected, interrupt] {
                return ReencodeJob::run(
                    settings,
                    [this, expected](qint64 frames) {
                        postProgress(expected > 0 ? double(frames) / expected : 0);
                    },
                    interrupt.get());
            };
            QCoro::Task<FrameCounts> task = inBackground<FrameCounts>(reencode);
            counts = co_await std::move(task);
            expectedFrameCount_ = counts.read;
            logWrittenMovie(counts.encoded, wantsAudio);
            setEncodingState(EncodingState::writing);
            report(EncodingEvent::progressed(0.95));
        }
    } catch (...) {
        const EncodingFailure failure = EncodingFailure::from(std::current_exception());
        AppLogger::error(
            (passthrough ? QStringLiteral("Passthrough error: ") : QStringLiteral("Encoding failed: ")) +
            failure.message);
        fail(report, failure);
        co_return;
    }
    frameCounts_ = counts;

    const qint64 written = fileSize(output);
    outputInfo_->setActualFileSize(written);
    outputInfo_->setActualCompressionRatio(double(sourceAsset_->fileSize()) /
                                           double(std::max<qint64>(written, 1)));
    if (passthrough) {
        AppLogger::info(QStringLiteral("Passthrough remux completed! %1MB").arg(written / 1'000'000));
        setProgress(1.0);
    } else {
        AppLogger::info(QStringLiteral("Vistrel encoding completed!"));
        AppLogger::info(QStringLiteral("   Input: %1MB → Output: %2MB")
                            .arg(sourceAsset_->fileSize() / 1'000'000)
                            .arg(written / 1'000'000));
        AppLogger::info(QStringLiteral("   Actual compression ratio: %1x")
                            .arg(QString::asprintf("%.2f", outputInfo_->actualCompressionRatio())));
    }
    setEncodingState(EncodingState::completed);
    report(EncodingEvent::completed());
}
