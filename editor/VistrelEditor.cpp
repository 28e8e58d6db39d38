#include "VistrelEditor.h"

#include "AppLogger.h"
#include "ClockSleep.h"
#include "CreateAndPublishError.h"
#include "EditorDialogs.h"
#include "EncoderTemporaryFolder.h"
#include "FileChecksum.h"
#include "KeyframeAlignmentJob.h"
#include "LogNumber.h"
#include "MediaError.h"
#include "MediaHeapPolicy.h"
#include "MediaInfo.h"
#include "MediaInterrupt.h"
#include "SourceProbe.h"
#include "StandardOutput.h"
#include "VideoAsset.h"
#include "VideoEncryption.h"
#include "VideoQualityAnalyzer.h"
#include "VideoThumbnailGenerator.h"
#include "VistrelMetadataRules.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <exception>
#ifdef __GLIBC__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

QString describe(const std::exception_ptr& error)
{
    return EncodingFailure::from(error).message;
}

QString describe(const MediaAsset& asset)
{
    return asset.range
               ? QStringLiteral("%1 [%2 s, %3 s]")
                     .arg(asset.path, LogNumber::of(asset.range->start), LogNumber::of(asset.range->end()))
               : asset.path;
}

// Where a time of `asset` lies in its file.
double fileTime(const MediaAsset& asset, double seconds)
{
    return (asset.range ? asset.range->start : 0) + seconds;
}

QString newTemporaryName(const QString& prefix)
{
    return EncoderTemporaryFolder::path() + QLatin1Char('/') + prefix +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mov");
}

QString checksumOf(const QFuture<std::optional<QString>>& digest, const QString& path)
{
    const std::optional<QString> value = digest.result();
    if (!value) {
        throw CreateAndPublishError::exportFailed(QStringLiteral("The file %1 could not be read").arg(path));
    }
    return *value;
}

} // namespace

VistrelEditor::VistrelEditor(EditorDialogs* dialogs, bool disablesPlayback, Clock& clock, QObject* parent)
    : QObject(parent), dialogs_(dialogs), clock_(clock),
      editorPlayer_(new EditorPlayer(
          disablesPlayback ? EditorPlayer::Display::none : EditorPlayer::Display::render, this)),
      videoEncoder_(new VistrelVideoEncoder(this)),
      thumbnailPreviewEncoder_(new ThumbnailPreviewEncoder(this)), exportState_(new ExportState(this)),
      alignmentInterrupt_(std::make_shared<MediaInterrupt>())
{
    // A 4K frame freed by a decoder or an encoder would raise malloc's threshold for blocks of their own
    // mapping, after which every thread's heap keeps hundreds of MB resident; the media heap policy fixes it.
    MediaHeapPolicy::apply();
    // Takes this process's work folder now, which clears the folders that ended processes left.
    try {
        EncoderTemporaryFolder::path();
    } catch (...) {
        AppLogger::error(QStringLiteral("The temporary folder could not be made: ") +
                         describe(std::current_exception()));
    }
    const QPointer<VistrelEditor> self(this);
    editorPlayer_->setOnPlayerReady([self](VideoPlayer*) {
        if (self) {
            self->updatePlayerMuting();
        }
    });
    // A player that gets ready after every wait gave up (a page shown late, a loaded machine) must still
    // enable Trim: no wait is left to notice it.
    connect(editorPlayer_, &EditorPlayer::itemChanged, this, [this] {
        if (readinessWaits_ == 0 && !canBeginTrimming_ && editorPlayer_->isItemReady()) {
            updateCanBeginTrimming();
        }
    });
    setupEncoderCallbacks();
    observeIncludeAudio();
    if (disablesPlayback) {
        editorPlayer_->setAutoPlays(false);
        setLoopingEnabled(false);
    }
}

VistrelEditor::~VistrelEditor()
{
    alignmentInterrupt_->cancel();
    // A cancelled copy stops at its next frame; its files must not outlive the editor.
    for (const QPointer<QThread>& worker : std::as_const(alignmentWorkers_)) {
        if (worker) {
            worker->wait();
        }
    }
    for (const QString& file : std::as_const(alignedFiles_)) {
        QFile::remove(file);
    }
}

std::optional<MediaAsset> VistrelEditor::exportAsset() const
{
    return currentTrimmedAsset_ ? currentTrimmedAsset_ : sourceAsset_;
}

void VistrelEditor::setDraft(const VistrelDraft& draft)
{
    draft_ = draft;
    emit draftChanged();
}

void VistrelEditor::setShouldPublish(bool publish)
{
    if (shouldPublish_ != publish) {
        shouldPublish_ = publish;
        emit shouldPublishChanged();
    }
}

void VistrelEditor::setHasBeenTrimmed(bool trimmed)
{
    if (hasBeenTrimmed_ != trimmed) {
        hasBeenTrimmed_ = trimmed;
        emit hasBeenTrimmedChanged();
    }
}

void VistrelEditor::setIsCreating(bool creating)
{
    if (isCreating_ != creating) {
        isCreating_ = creating;
        emit isCreatingChanged();
    }
}

void VistrelEditor::setHasBeenCreated(bool created)
{
    if (hasBeenCreated_ != created) {
        hasBeenCreated_ = created;
        emit hasBeenCreatedChanged();
    }
}

void VistrelEditor::showEncodingProgress(double fraction)
{
    if (createCancelled_) {
        return;
    }
    exportState_->setProgress(float(isCreating_ ? createShares_.encoding * fraction : fraction));
}

void VistrelEditor::showClipProgress(bool isLarge, double fraction)
{
    if (!isCreating_ || createCancelled_) {
        return;
    }
    const double before = createShares_.encoding + (isLarge ? createShares_.small : 0);
    exportState_->setProgress(
        float(before + (isLarge ? createShares_.large : createShares_.small) * fraction));
}

bool VistrelEditor::refuseWhileCreating()
{
    if (isCreating_) {
        AppLogger::warning(QStringLiteral("Create already in progress"));
    }
    return isCreating_;
}

void VistrelEditor::setLoopingEnabled(bool enabled)
{
    editorPlayer_->setLoopingEnabled(enabled);
}

void VistrelEditor::toggleAudio()
{
    if (!videoEncoder_->sourceAsset()->hasAudio()) {
        return;
    }
    EncodingParameters* parameters = videoEncoder_->parameters();
    parameters->setIncludeAudio(!parameters->includeAudio());
    videoEncoder_->outputInfo()->setEstimatedFileSize(videoEncoder_->estimatedFileSize());
    updatePlayerMuting();
}

QCoro::Task<void> VistrelEditor::warn(const QString& message, const QString& informativeText)
{
    if (dialogs_) {
        EditorDialogs* dialogs = dialogs_;
        const QString title = message;
        const QString text = informativeText;
        QCoro::Task<void> shown = dialogs->showWarning(title, text);
        co_await std::move(shown);
    }
}

// Import, readiness and trimming.

QCoro::Task<void> VistrelEditor::openVideoFile()
{
    if (!dialogs_) {
        co_return;
    }
    const QPointer<VistrelEditor> self(this);
    EditorDialogs* dialogs = dialogs_;
    QCoro::Task<std::optional<QString>> chosen = dialogs->chooseVideoFile();
    const std::optional<QString> path = co_await std::move(chosen);
    if (self && path) {
        self->loadVideo(*path);
    }
}

void VistrelEditor::loadVideo(const QString& path)
{
    runLoad(MediaAsset{path, std::nullopt}, ++loadGeneration_);
}

QCoro::Task<void> VistrelEditor::loadVideoAndWait(const QString& path)
{
    const QPointer<VistrelEditor> self(this);
    const int generation = loadGeneration_ + 1;
    loadVideo(path);
    while (self && finishedLoad_ < generation) {
        auto finished = qCoro(this, &VistrelEditor::loadFinished);
        co_await std::move(finished);
    }
}

QCoro::Task<void> VistrelEditor::runLoad(const MediaAsset& loaded, const int& loadGeneration)
{
    const MediaAsset asset = loaded;
    const int generation = loadGeneration;
    const QPointer<VistrelEditor> self(this);
    // What a failed load puts back: the movie still on screen keeps its own forms and settings.
    const std::optional<MediaAsset> previousSource = sourceAsset_;
    const std::optional<MediaAsset> previousOptimized = optimizedOriginalAsset_;
    const std::optional<MediaAsset> previousTrimmed = currentTrimmedAsset_;
    const bool previousTrimmedFlag = hasBeenTrimmed_;
    const bool previousIncludeAudio = videoEncoder_->parameters()->includeAudio();

    sourceAsset_ = asset;
    setHasBeenTrimmed(false);
    currentTrimmedAsset_.reset();
    optimizedOriginalAsset_.reset();
    videoEncoder_->parameters()->setIncludeAudio(true);

    QCoro::Task<void> analysis = analyzeOneAtATime(asset, false);
    co_await std::move(analysis);
    if (!self || generation != loadGeneration_) {
        co_return;
    }
    if (const std::optional<EncodingFailure> error = videoEncoder_->sourceAsset()->analysisError()) {
        sourceAsset_ = previousSource;
        optimizedOriginalAsset_ = previousOptimized;
        currentTrimmedAsset_ = previousTrimmed;
        setHasBeenTrimmed(previousTrimmedFlag);
        videoEncoder_->parameters()->setIncludeAudio(previousIncludeAudio);
        if (sourceAsset_) {
            const MediaAsset shownSource = *sourceAsset_;
            QCoro::Task<void> again = analyzeOneAtATime(shownSource, false);
            co_await std::move(again);
            if (self && currentTrimmedAsset_ && generation == loadGeneration_) {
                const MediaAsset trimmed = *currentTrimmedAsset_;
                QCoro::Task<void> trimmedAgain = analyzeOneAtATime(trimmed, true);
                co_await std::move(trimmedAgain);
            }
        } else {
            videoEncoder_->sourceAsset()->reset();
        }
        if (!self) {
            co_return;
        }
        const QString message = QStringLiteral("Video format not supported");
        const QString description = error->message;
        QCoro::Task<void> alert = warn(message, description);
        co_await std::move(alert);
        if (self && generation == loadGeneration_) {
            finishedLoad_ = generation;
            emit loadFinished();
        }
        co_return;
    }
    sourceDuration_ = videoEncoder_->sourceAsset()->duration();
    videoEncoder_->setQualityPercentage(100);
    updatePlayerMuting();
    ++assetGeneration_;
    shownStart_ = 0;
    showAsset(asset);
    dropUnusedAlignedFiles();
    dropJobFiles();
    setHasBeenCreated(false);
    finishedLoad_ = generation;
    emit loadFinished();
    alignKeyframesIfNeeded(asset);
    QCoro::Task<void> readiness = followReadiness();
    co_await std::move(readiness);
}

QCoro::Task<void> VistrelEditor::analyzeOneAtATime(const MediaAsset& asset, const bool& asTrim)
{
    const MediaAsset target = asset;
    const bool trimmed = asTrim;
    const QPointer<VistrelEditor> self(this);
    while (self && analyzing_) {
        auto idle = qCoro(this, &VistrelEditor::analysisIdle);
        co_await std::move(idle);
    }
    if (!self) {
        co_return;
    }
    analyzing_ = true;
    VistrelVideoEncoder* encoder = videoEncoder_;
    QCoro::Task<void> analysis =
        trimmed ? encoder->updateForTrimmedAsset(target) : encoder->analyzeSourceAsset(target);
    co_await std::move(analysis);
    if (self) {
        analyzing_ = false;
        emit analysisIdle();
    }
}

QCoro::Task<void> VistrelEditor::followReadiness()
{
    const QPointer<VistrelEditor> self(this);
    QCoro::Task<void> wait = waitForPlayerReady();
    co_await std::move(wait);
    if (self) {
        self->updateCanBeginTrimming();
    }
}

void VistrelEditor::showAsset(const std::optional<MediaAsset>& asset, Playback playback)
{
    if (playback == Playback::kept && asset) {
        editorPlayer_->replaceAsset(*asset);
    } else {
        editorPlayer_->setAsset(asset);
    }
    currentAsset_ = asset;
    emit currentAssetChanged();
    updateCanBeginTrimming();
}

void VistrelEditor::updateCanBeginTrimming()
{
    const bool ready = editorPlayer_->canBeginTrimming();
    const auto text = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    if (ready != canBeginTrimming_) {
        AppLogger::debug(QStringLiteral("Trimming availability changed: %1 -> %2")
                             .arg(text(canBeginTrimming_), text(ready)));
    }
    canBeginTrimming_ = ready;
    emit canBeginTrimmingChanged();
}

QCoro::Task<void> VistrelEditor::waitForPlayerReady()
{
    const QPointer<VistrelEditor> self(this);
    ++readinessWaits_;
    for (int polls = 0; self;) {
        if (editorPlayer_->canBeginTrimming()) {
            break;
        }
        // An editor closed while it waits ends the wait, so the load that awaits it finishes too.
        co_await ClockSleep(clock_, readinessPollMilliseconds, this, ClockSleep::ContextLoss::resumes);
        if (++polls == readinessPolls) {
            AppLogger::warning(
                QStringLiteral("Player did not become ready for trimming within timeout (10 seconds)"));
            break;
        }
    }
    if (self) {
        --readinessWaits_;
    }
}

void VistrelEditor::beginTrimming()
{
    if (!editorPlayer_->canBeginTrimming()) {
        AppLogger::warning(QStringLiteral("Cannot begin trimming - no video loaded or player not ready"));
        return;
    }
    const QPointer<VistrelEditor> self(this);
    editorPlayer_->openTrimming([self](TrimmingController::Result result) {
        QTimer::singleShot(0, self, [self, result] {
            if (result != TrimmingController::Result::okButton) {
                return;
            }
            if (const std::optional<MediaTimeRange> range = self->currentTrimRange()) {
                self->applyTrim(*range);
            }
        });
    });
}

double VistrelEditor::currentTime() const
{
    return editorPlayer_->currentTime();
}

void VistrelEditor::useCurrentFrameAsThumbnail()
{
    generateThumbnails(currentTime());
}

QCoro::Task<void> VistrelEditor::refreshThumbnails(const double& seconds)
{
    const double at = seconds;
    QCoro::Task<void> made = generateThumbnails(at);
    co_await std::move(made);
}

QCoro::Task<void> VistrelEditor::generateThumbnails(const double& seconds)
{
    if (!currentAsset_) {
        co_return;
    }
    const QPointer<VistrelEditor> self(this);
    const MediaAsset asset = *currentAsset_;
    const double shownTime = seconds;
    const int generation = assetGeneration_;
    const int request = ++thumbnailRequests_;
    struct Images {
        QByteArray small;
        QByteArray large;
        QString error;
    };
    const double at = fileTime(asset, shownTime);
    QFuture<Images> work = QtConcurrent::run([asset, at] {
        Images made;
        try {
            VideoThumbnailGenerator generator(asset.path);
            made.small = generator.generateThumbnail(at, smallThumbnailSize, smallThumbnailQuality);
            made.large = generator.generateThumbnail(at, largeThumbnailSize, largeThumbnailQuality);
        } catch (...) {
            made.error = describe(std::current_exception());
        }
        return made;
    });
    co_await work;
    const Images images = work.result();
    if (!self || generation != assetGeneration_ || request < shownThumbnailRequest_) {
        co_return;
    }
    if (!images.error.isEmpty()) {
        StandardOutput::print(QStringLiteral("Error generating thumbnails: ") + images.error);
        co_return;
    }
    shownThumbnailRequest_ = request;
    draft_.thumbnail =
        VistrelDraft::Thumbnail{.data = images.small, .largeData = images.large, .timestamp = shownTime};
    emit draftChanged();
}

void VistrelEditor::removeVideo()
{
    ++loadGeneration_;
    ++assetGeneration_;
    showAsset(std::nullopt);
    setHasBeenTrimmed(false);
    videoEncoder_->sourceAsset()->reset();
    draft_ = VistrelDraft{};
    emit draftChanged();
    setHasBeenCreated(false);
    lastEncodedInfo_.reset();
    sourceDuration_ = 0;
    shownStart_ = 0;
    dropUnusedAlignedFiles();
}

void VistrelEditor::undoChanges()
{
    const std::optional<MediaAsset> original =
        optimizedOriginalAsset_ ? optimizedOriginalAsset_ : sourceAsset_;
    if (!original) {
        return;
    }
    ++assetGeneration_;
    shownStart_ = 0;
    showAsset(original);
    followReadiness();
    currentTrimmedAsset_.reset();
    setHasBeenTrimmed(false);
    analyzeOneAtATime(*original, true);
}

// The encode road.

std::optional<MediaTimeRange> VistrelEditor::currentTrimRange() const
{
    const std::optional<EditorPlayer::Item>& item = editorPlayer_->item();
    if (!editorPlayer_->player() || !item || !item->reversePlaybackEndTime || !item->forwardPlaybackEndTime) {
        return std::nullopt;
    }
    const double start = *item->reversePlaybackEndTime;
    const double end = *item->forwardPlaybackEndTime;
    if (!std::isfinite(start) || !std::isfinite(end)) {
        return std::nullopt;
    }
    return MediaTimeRange{start, end - start};
}

void VistrelEditor::setupEncoderCallbacks()
{
    for (const QMetaObject::Connection& connection : std::as_const(cancellables_)) {
        disconnect(connection);
    }
    cancellables_.clear();
    const auto followProgress = [this] { showEncodingProgress(videoEncoder_->progress()); };
    const auto followState = [this] {
        const EncodingState state = videoEncoder_->encodingState();
        QString text = toString(state);
        if (state == EncodingState::failed && videoEncoder_->failure()) {
            text += QLatin1Char('(') + videoEncoder_->failure()->message + QLatin1Char(')');
        }
        AppLogger::info(QStringLiteral("Encoding state: ") + text);
        switch (state) {
        case EncodingState::idle:
        case EncodingState::encoding:
            break;
        case EncodingState::analyzing:
            showEncodingProgress(0);
            break;
        case EncodingState::writing:
            showEncodingProgress(0.95);
            break;
        case EncodingState::completed:
            showEncodingProgress(1.0);
            // A create shows its progress until its draft is handed over.
            if (!isCreating_) {
                exportState_->setIsExporting(false);
            }
            break;
        case EncodingState::failed:
            if (!createCancelled_) {
                exportState_->setError(videoEncoder_->failure() ? videoEncoder_->failure()->message
                                                                : QString());
                exportState_->setIsExporting(false);
            }
            break;
        }
    };
    cancellables_ << connect(videoEncoder_, &VistrelVideoEncoder::progressChanged, this, followProgress)
                  << connect(videoEncoder_, &VistrelVideoEncoder::encodingStateChanged, this, followState);
    followProgress();
    followState();
}

void VistrelEditor::observeIncludeAudio()
{
    // Delivered a turn later, when the parameters hold the new value.
    cancellables_ << connect(videoEncoder_->parameters(), &EncodingParameters::includeAudioChanged, this,
                             &VistrelEditor::updatePlayerMuting, Qt::QueuedConnection);
    updatePlayerMuting();
}

void VistrelEditor::updatePlayerMuting()
{
    VideoPlayer* player = editorPlayer_->player();
    if (!player) {
        return;
    }
    const bool audible = editorPlayer_->autoPlays() && videoEncoder_->sourceAsset()->hasAudio() &&
                         videoEncoder_->parameters()->includeAudio();
    player->setMuted(!audible);
}

QCoro::Task<void> VistrelEditor::encodeVideo(const QString& outputPath)
{
    const QString output = outputPath;
    StandardOutput::print(QStringLiteral("🔍 encodeVideo called - outputURL: ") +
                          QUrl::fromLocalFile(output).toString());
    const std::optional<MediaAsset> asset = exportAsset();
    if (!asset) {
        throw CreateAndPublishError(CreateAndPublishError::Case::noVideoLoaded);
    }
    StandardOutput::print(QStringLiteral("🔍 Asset available: ") + describe(*asset));
    exportState_->setIsExporting(true);
    exportState_->setProgress(0);
    exportState_->setError(std::nullopt);
    StandardOutput::print(QStringLiteral("🔍 Starting exportWithEncoder..."));
    const QPointer<VistrelEditor> self(this);
    std::optional<CreateAndPublishError> failure;
    try {
        QCoro::Task<void> export_ = exportWithEncoder(*asset, output);
        co_await std::move(export_);
    } catch (const CreateAndPublishError& error) {
        failure = error;
    }
    if (failure) {
        StandardOutput::print(QStringLiteral("🔍 exportWithEncoder failed: ") +
                              failure->localizedDescription());
        if (self && !createCancelled_) {
            exportState_->setError(failure->localizedDescription());
            exportState_->setIsExporting(false);
        }
        throw *failure;
    }
    StandardOutput::print(QStringLiteral("🔍 exportWithEncoder completed successfully"));
}

QCoro::Task<void> VistrelEditor::exportWithEncoder(const MediaAsset& asset, const QString& outputPath)
{
    const MediaAsset input = asset;
    const QString output = outputPath;
    StandardOutput::print(QStringLiteral("🔍 exportWithEncoder started"));
    StandardOutput::print(QStringLiteral("🔍 Starting encoding with progress callback"));
    struct Outcome {
        bool resumed = false;
        std::optional<EncodingFailure> failure;
        QPromise<void> done;
    };
    const auto outcome = std::make_shared<Outcome>();
    outcome->done.start();
    QFuture<void> finished = outcome->done.future();
    const QPointer<VistrelEditor> self(this);
    videoEncoder_->encodeVideo(input, output, [outcome, self](const EncodingEvent& event) {
        switch (event.kind) {
        case EncodingEvent::Kind::progress:
            StandardOutput::print(QStringLiteral("🔍 Encoding progress: %1%").arg(int(event.progress * 100)));
            if (self) {
                self->showEncodingProgress(event.progress);
            }
            break;
        case EncodingEvent::Kind::failed:
            if (std::exchange(outcome->resumed, true)) {
                return;
            }
            StandardOutput::print(QStringLiteral("🔍 Encoding failed via callback: ") + event.error->message);
            outcome->failure = event.error;
            outcome->done.finish();
            break;
        case EncodingEvent::Kind::completed:
            if (std::exchange(outcome->resumed, true)) {
                return;
            }
            StandardOutput::print(QStringLiteral("🔍 Encoding completed successfully via callback"));
            outcome->done.finish();
            break;
        }
    });
    co_await finished;
    if (outcome->failure) {
        throw CreateAndPublishError::exportFailed(outcome->failure->message);
    }
}

// Trimming.

void VistrelEditor::applyTrim(const MediaTimeRange& range)
{
    trimAndRefresh(range);
}

QCoro::Task<void> VistrelEditor::trimAndRefresh(const MediaTimeRange& range)
{
    const MediaTimeRange kept = range;
    const QPointer<VistrelEditor> self(this);
    const int generation = assetGeneration_ + 1;
    if (++runningTrims_ == 1) {
        emit isTrimmingChanged();
    }
    QCoro::Task<void> building = buildTrimmedAsset(kept);
    co_await std::move(building);
    if (self && --runningTrims_ == 0) {
        emit isTrimmingChanged();
    }
    if (self && assetGeneration_ == generation) {
        updateCanBeginTrimming();
        refreshThumbnailForTrim(kept);
    }
}

QCoro::Task<void> VistrelEditor::buildTrimmedAsset(const MediaTimeRange& range)
{
    if (!sourceAsset_) {
        co_return;
    }
    const QPointer<VistrelEditor> self(this);
    const int generation = ++assetGeneration_;
    // The range is in the shown movie's time; a trimmed movie starts later in the source.
    const MediaTimeRange kept{shownStart_ + range.start, range.duration};
    const MediaAsset source = *sourceAsset_;
    QFuture<MediaAsset> cut = QtConcurrent::run(&VistrelEditor::createTrimmedComposition, source, kept);
    co_await cut;
    const MediaAsset composition = cut.result();
    if (!self || generation != assetGeneration_) {
        co_return;
    }
    // Trim points stay where they were chosen: ends that are no keyframes make an aligned copy.
    const double start = 0;
    QCoro::Task<bool> startTest = checkKeyframeAtTime(start, composition);
    const bool needsStart = co_await std::move(startTest);
    QCoro::Task<double> length = assetDuration(composition);
    const double duration = co_await std::move(length);
    QCoro::Task<bool> endTest = checkKeyframeAtTime(duration, composition);
    const bool needsEnd = co_await std::move(endTest);
    if (!self || generation != assetGeneration_) {
        co_return;
    }
    MediaAsset result = composition;
    if (needsStart || needsEnd) {
        QCoro::Task<MediaAsset> aligning = ensureKeyframesAtStartAndEnd(composition);
        result = co_await std::move(aligning);
    }
    if (!self || generation != assetGeneration_) {
        co_return;
    }
    currentTrimmedAsset_ = result;
    shownStart_ = composition.range ? composition.range->start : 0;
    setHasBeenTrimmed(true);
    showAsset(result);
    followReadiness();
    dropUnusedAlignedFiles();
    QCoro::Task<void> analysis = analyzeOneAtATime(result, true);
    co_await std::move(analysis);
}

// Keyframes at the ends.

QCoro::Task<bool> VistrelEditor::checkKeyframeAtTime(const double& seconds, const MediaAsset& asset)
{
    const double at = seconds;
    const MediaAsset tested = asset;
    struct Answer {
        std::optional<bool> needed;
        QString error;
    };
    QFuture<Answer> testing = QtConcurrent::run([at, tested] {
        Answer answer;
        try {
            answer.needed = KeyframeAlignmentJob::needsAlignment(tested, at);
        } catch (const MediaError& error) {
            // A movie without video has no keyframes to align.
            if (!SourceProbe::isMissingVideo(error)) {
                answer.error = error.localizedDescription();
            }
        } catch (...) {
            answer.error = describe(std::current_exception());
        }
        return answer;
    });
    co_await testing;
    const Answer answer = testing.result();
    if (!answer.error.isEmpty()) {
        AppLogger::error(QStringLiteral("Error checking keyframe at time: ") + answer.error);
        co_return false;
    }
    if (!answer.needed) {
        co_return false;
    }
    AppLogger::debug(
        QStringLiteral("Frame at time %1s is keyframe: %2")
            .arg(LogNumber::of(at), *answer.needed ? QStringLiteral("false") : QStringLiteral("true")));
    co_return *answer.needed;
}

QCoro::Task<double> VistrelEditor::assetDuration(const MediaAsset& asset)
{
    const MediaAsset measured = asset;
    QFuture<double> probing = QtConcurrent::run([measured] {
        try {
            const double duration = SourceProbe::read(measured).duration;
            return std::isfinite(duration) ? duration : 0.0;
        } catch (...) {
            return 0.0;
        }
    });
    co_await probing;
    co_return probing.result();
}

QCoro::Task<MediaAsset> VistrelEditor::ensureKeyframesAtStartAndEnd(const MediaAsset& asset)
{
    const MediaAsset input = asset;
    const QPointer<VistrelEditor> self(this);
    const int load = loadGeneration_;
    const int generation = assetGeneration_;
    QString output;
    try {
        output = EncoderTemporaryFolder::newMoviePath();
    } catch (...) {
        AppLogger::error(QStringLiteral("Failed to create keyframe optimization session"));
        co_return input;
    }
    struct Outcome {
        std::exception_ptr error;
        QPromise<void> done;
    };
    const auto outcome = std::make_shared<Outcome>();
    outcome->done.start();
    QFuture<void> finished = outcome->done.future();
    const std::shared_ptr<MediaInterrupt> interrupt = alignmentInterrupt_;
    // Its own thread, so the lowered priority (which the encoder's threads inherit) ends with the job.
    // Nice 10 rather than the idle class: an idle thread gets next to no processor time while anything
    // else runs, and the user's trim waits for this copy.
    QThread* worker = QThread::create([outcome, input, output, interrupt] {
        setpriority(PRIO_PROCESS, id_t(gettid()), 10);
        try {
            KeyframeAlignmentJob::run(input, output, interrupt.get());
        } catch (...) {
            outcome->error = std::current_exception();
        }
        outcome->done.finish();
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    alignmentWorkers_.removeIf([](const QPointer<QThread>& done) { return done.isNull(); });
    alignmentWorkers_ << worker;
    worker->start();
    co_await finished;
    if (outcome->error) {
        if (interrupt->isInterrupted()) {
            AppLogger::warning(QStringLiteral("Keyframe optimization cancelled"));
        } else {
            AppLogger::error(QStringLiteral("Keyframe optimization failed: ") + describe(outcome->error));
        }
        co_return input;
    }
    const MediaAsset aligned{output, std::nullopt};
    // A newer load, trim or revert decides what is shown; the opened movie's copy still serves a revert.
    const bool current = self && load == loadGeneration_;
    const bool ofOpenedMovie = current && sourceAsset_ == input;
    const bool wanted = current && generation == assetGeneration_;
    if (!ofOpenedMovie && !wanted) {
        QFile::remove(output);
        co_return input;
    }
    alignedFiles_ << output;
    if (ofOpenedMovie) {
        optimizedOriginalAsset_ = aligned;
    }
    // Only the movie on screen is swapped, where the user left it; a trim shows its copy itself.
    if (wanted && currentAsset_ == input) {
        showAsset(aligned, Playback::kept);
        followReadiness();
    }
    AppLogger::info(QStringLiteral("Keyframe optimization completed"));
    co_return aligned;
}

QCoro::Task<void> VistrelEditor::alignKeyframesIfNeeded(const MediaAsset& asset)
{
    const MediaAsset movie = asset;
    const QPointer<VistrelEditor> self(this);
    const int load = loadGeneration_;
    const double start = 0;
    QCoro::Task<bool> startTest = checkKeyframeAtTime(start, movie);
    const bool needStart = co_await std::move(startTest);
    QCoro::Task<double> length = assetDuration(movie);
    const double duration = co_await std::move(length);
    QCoro::Task<bool> endTest = checkKeyframeAtTime(duration, movie);
    const bool needEnd = co_await std::move(endTest);
    if (self && load == loadGeneration_ && (needStart || needEnd)) {
        QCoro::Task<MediaAsset> aligning = ensureKeyframesAtStartAndEnd(movie);
        co_await std::move(aligning);
    }
    if (self) {
        emit keyframeAlignmentFinished();
    }
}

void VistrelEditor::dropUnusedAlignedFiles()
{
    const auto holds = [](const std::optional<MediaAsset>& field, const QString& file) {
        return field && field->path == file;
    };
    alignedFiles_.removeIf([&](const QString& file) {
        if (holds(sourceAsset_, file) || holds(optimizedOriginalAsset_, file) ||
            holds(currentTrimmedAsset_, file) || holds(currentAsset_, file)) {
            return false;
        }
        QFile::remove(file);
        return true;
    });
}

void VistrelEditor::dropJobFiles()
{
    if (isCreating_) {
        return;
    }
    for (const QString& file : std::as_const(jobFiles_)) {
        QFile::remove(file);
    }
    jobFiles_.clear();
}

MediaAsset VistrelEditor::createTrimmedComposition(const MediaAsset& source, const MediaTimeRange& range)
{
    try {
        const double duration = MediaInfo::probe(source.path).duration;
        if (range.start == 0 && range.duration == duration) {
            return source;
        }
        return MediaAsset{source.path, range};
    } catch (...) {
        AppLogger::error(QStringLiteral("Failed to create trimmed composition: ") +
                         describe(std::current_exception()));
        return source;
    }
}

void VistrelEditor::refreshThumbnailForTrim(const MediaTimeRange& range)
{
    if (!draft_.thumbnail) {
        return;
    }
    const double timestamp = draft_.thumbnail->timestamp;
    if (range.start <= timestamp && timestamp <= range.end()) {
        // The same frame, now counted from the trimmed movie's start.
        draft_.thumbnail->timestamp = timestamp - range.start;
        emit draftChanged();
        return;
    }
    generateThumbnails(range.duration * 0.1);
}

qint64 VistrelEditor::fileSizeLimit(bool isPassthrough, double qualityPercentage)
{
    return isPassthrough && qualityPercentage >= 100 ? 2 * maxFileSize : maxFileSize;
}

// Creating.

QCoro::Task<void> VistrelEditor::makeVideoAsset(const QString& path)
{
    const QString encoded = path;
    const QPointer<VistrelEditor> self(this);
    StandardOutput::print(QStringLiteral("🔍 Creating asset from encoded video at: ") + encoded);
    struct Facts {
        MediaInfo info;
        std::exception_ptr error;
        bool hasVideo = true;
    };
    QFuture<Facts> probing = QtConcurrent::run([encoded] {
        Facts found;
        try {
            found.info = MediaInfo::probe(encoded);
        } catch (const MediaError& error) {
            found.hasVideo =
                !error.localizedDescription().contains(QLatin1String("no video"), Qt::CaseInsensitive);
            found.error = std::current_exception();
        }
        return found;
    });
    co_await probing;
    const Facts facts = probing.result();
    if (!facts.hasVideo) {
        throw CreateAndPublishError::exportFailed(QStringLiteral("No video track found in encoded video"));
    }
    // A movie that cannot be read keeps its own error.
    if (facts.error) {
        std::rethrow_exception(facts.error);
    }
    if (!self || !sourceAsset_) {
        throw CreateAndPublishError::exportFailed(QStringLiteral("Source asset missing"));
    }
    // The encoder keeps the source's rotation: the size is the one shown.
    const bool turned = facts.info.rotation == 90 || facts.info.rotation == 270;
    const qint64 width = turned ? facts.info.height : facts.info.width;
    const qint64 height = turned ? facts.info.width : facts.info.height;
    const double duration = facts.info.duration;
    const qint64 fileSize = QFileInfo(encoded).size();
    const qint64 bitrate = facts.info.bitRate;
    StandardOutput::print(QStringLiteral("🔍 Video metadata: %1x%2, %3s, %4 bytes, %5 bps")
                              .arg(width)
                              .arg(height)
                              .arg(LogNumber::of(duration))
                              .arg(fileSize)
                              .arg(bitrate));

    // Both files are digested at once, streaming.
    const QString sourcePath = sourceAsset_->path;
    QFuture<std::optional<QString>> encodedDigest = QtConcurrent::run(&FileChecksum::sha256, encoded);
    QFuture<std::optional<QString>> sourceDigest = QtConcurrent::run(&FileChecksum::sha256, sourcePath);
    co_await encodedDigest;
    co_await sourceDigest;
    const QString checksum = checksumOf(encodedDigest, encoded);
    const QString sourceChecksum = checksumOf(sourceDigest, sourcePath);
    StandardOutput::print(QStringLiteral("🔍 Checksums calculated - encoded: %1..., source: %2...")
                              .arg(checksum.left(8), sourceChecksum.left(8)));
    const VideoAsset asset(QUrl::fromLocalFile(encoded),
                           VideoInfo{width, height, duration, fileSize, bitrate}, checksum, sourceChecksum);

    // A plain file stored as scrambled would read back as garbage: a failure ends the create.
    QFuture<QString> encryption = QtConcurrent::run([encoded, checksum] {
        try {
            VideoEncryption::encryptFile(encoded, checksum);
        } catch (...) {
            return describe(std::current_exception());
        }
        return QString();
    });
    co_await encryption;
    const QString encryptionError = encryption.result();
    if (!encryptionError.isEmpty()) {
        StandardOutput::print(QStringLiteral("⚠️ Video encryption failed: ") + encryptionError);
        throw CreateAndPublishError::exportFailed(encryptionError);
    }
    StandardOutput::print(QStringLiteral("🔐 Video encrypted successfully"));
    if (!self) {
        co_return;
    }
    lastEncodedInfo_ = EncodedInfo{fileSize, duration, width, height};
    draft_.asset = AnyAsset(asset);
    emit draftChanged();
    StandardOutput::print(QStringLiteral("🔍 Draft asset updated successfully"));
    StandardOutput::print(QStringLiteral("  - Asset URL: ") + asset.url().toString());
    StandardOutput::print(QStringLiteral("  - Asset checksum: ") + checksum);
    StandardOutput::print(QStringLiteral("  - Draft title: '%1'").arg(draft_.title));
    StandardOutput::print(QStringLiteral("  - Draft thumbnail: ") +
                          (draft_.thumbnail ? QStringLiteral("present") : QStringLiteral("nil")));
    StandardOutput::print(QStringLiteral("  - Draft category: ") +
                          (draft_.category ? title(*draft_.category) : QStringLiteral("nil")));
}

QString VistrelEditor::previewEventLine(bool isLarge, const EncodingEvent& event)
{
    const QString label = isLarge ? QStringLiteral("Large") : QStringLiteral("Small");
    switch (event.kind) {
    case EncodingEvent::Kind::progress:
        // Truncated: 0.999 is 99 %, never 100 % before the end.
        return QStringLiteral("🎬 %1 thumbnail preview progress: %2%")
            .arg(label)
            .arg(int(event.progress * 100));
    case EncodingEvent::Kind::failed:
        return QStringLiteral("❌ %1 thumbnail preview generation failed: %2")
            .arg(label, event.error->message);
    case EncodingEvent::Kind::completed:
        break;
    }
    return QStringLiteral("✅ %1 thumbnail preview generated").arg(label);
}

QCoro::Task<QString> VistrelEditor::generateThumbnailPreview(const QSize& size, const bool& large)
{
    const QSize clipSize = size;
    const bool isLarge = large;
    const std::optional<MediaAsset> asset = exportAsset();
    if (!asset) {
        throw CreateAndPublishError(CreateAndPublishError::Case::noVideoLoaded);
    }
    if (!draft_.thumbnail) {
        throw CreateAndPublishError(CreateAndPublishError::Case::missingThumbnail);
    }
    const QString sizeName = isLarge ? QStringLiteral("large") : QStringLiteral("small");
    const QString output = newTemporaryName(QStringLiteral("thumbnail_preview_%1_").arg(sizeName));
    jobFiles_ << output;
    const QPointer<VistrelEditor> self(this);
    const EncodingCallback onEvent = [isLarge, self](const EncodingEvent& event) {
        StandardOutput::print(previewEventLine(isLarge, event));
        if (self && event.kind == EncodingEvent::Kind::progress) {
            self->showClipProgress(isLarge, event.progress);
        }
    };
    QCoro::Task<void> clip =
        encodeClip(*asset, output, draft_.thumbnail->timestamp, clipSize, isLarge, onEvent);
    co_await std::move(clip);
    co_return output;
}

QCoro::Task<void> VistrelEditor::createVistrel()
{
    if (refuseWhileCreating()) {
        co_return;
    }
    if (hasBeenCreated_) {
        AppLogger::warning(QStringLiteral("This vistrel was already created"));
        co_return;
    }
    // Read once: a switch flipped during the run must not publish a draft checked without it.
    const bool publish = shouldPublish_;
    if (VistrelMetadataRules::storedTitle(draft_.title).isEmpty()) {
        throw CreateAndPublishError(CreateAndPublishError::Case::missingTitle);
    }
    if (!currentAsset_) {
        throw CreateAndPublishError(CreateAndPublishError::Case::noVideoLoaded);
    }
    if (publish && !draft_.category) {
        throw CreateAndPublishError(CreateAndPublishError::Case::missingCategory);
    }
    if (publish && !draft_.thumbnail) {
        throw CreateAndPublishError(CreateAndPublishError::Case::missingThumbnail);
    }
    // The vistrel is labelled by its title without the blanks around it.
    if (const QString title = VistrelMetadataRules::storedTitle(draft_.title); title != draft_.title) {
        draft_.title = title;
        emit draftChanged();
    }
    const QPointer<VistrelEditor> self(this);
    const VistrelDraft before = draft_;
    const QStringList filesBefore = jobFiles_;
    createCancelled_ = false;
    createShares_ = CreateShares{};
    if (publish) {
        // Pixels written: the encoding's, then each clip's.
        const double duration = videoEncoder_->sourceAsset()->duration();
        const VideoOutputInfo& output = *videoEncoder_->outputInfo();
        const double encoding = double(output.width()) * double(output.height()) * duration;
        const auto clip = [duration](QSize size, double length) {
            return double(size.width()) * size.height() * std::min(length, duration);
        };
        const double small = clip(smallThumbnailSize, ThumbnailPreviewEncoder::smallPreviewDuration);
        const double large = clip(largeThumbnailSize, ThumbnailPreviewEncoder::largePreviewDuration);
        if (encoding > 0) {
            const double total = encoding + small + large;
            createShares_ = CreateShares{encoding / total, small / total, large / total};
        }
    }
    setIsCreating(true);
    exportState_->setOperation(ExportOperation::create);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = runCreate(publish);
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return;
    }
    setIsCreating(false);
    if (createCancelled_) {
        for (const QString& file : std::as_const(jobFiles_)) {
            if (!filesBefore.contains(file)) {
                QFile::remove(file);
            }
        }
        jobFiles_ = filesBefore;
        draft_.asset = before.asset;
        if (draft_.thumbnail) {
            draft_.thumbnail->previewURL = before.thumbnail ? before.thumbnail->previewURL : std::nullopt;
            draft_.thumbnail->largePreviewURL =
                before.thumbnail ? before.thumbnail->largePreviewURL : std::nullopt;
        }
        emit draftChanged();
        createCancelled_ = false;
        AppLogger::info(QStringLiteral("Create cancelled"));
        co_return;
    }
    if (failure) {
        // A failure after the encoding ends the progress shown too.
        if (exportState_->isExporting()) {
            exportState_->setError(describe(failure));
            exportState_->setIsExporting(false);
        }
        std::rethrow_exception(failure);
    }
}

void VistrelEditor::cancelCreate()
{
    // Once the draft is being handed over there is nothing left to stop.
    if (!isCreating_ || !exportState_->isExporting() || createCancelled_) {
        return;
    }
    createCancelled_ = true;
    videoEncoder_->cancelEncoding();
    thumbnailPreviewEncoder_->cancel();
    exportState_->setError(QStringLiteral("Create cancelled"));
    exportState_->setIsExporting(false);
}

QCoro::Task<void> VistrelEditor::runCreate(const bool& publishing)
{
    const bool publish = publishing;
    const QPointer<VistrelEditor> self(this);
    const auto stopped = [&self] { return !self || self->createCancelled_; };
    const QString output = EncoderTemporaryFolder::newMoviePath();
    jobFiles_ << output;
    QCoro::Task<void> encoding = encodeVideo(output);
    co_await std::move(encoding);
    if (stopped()) {
        co_return;
    }
    QCoro::Task<void> building = makeVideoAsset(output);
    co_await std::move(building);
    if (stopped()) {
        co_return;
    }

    bool decision = publish;
    if (publish && draft_.thumbnail) {
        QString clipError;
        try {
            QCoro::Task<QString> smallClip = generateThumbnailPreview(smallThumbnailSize, false);
            const QString small = co_await std::move(smallClip);
            StandardOutput::print(QStringLiteral("🎬 Small thumbnail preview generated at: ") + small);
            if (stopped()) {
                co_return;
            }
            QCoro::Task<QString> largeClip = generateThumbnailPreview(largeThumbnailSize, true);
            const QString large = co_await std::move(largeClip);
            StandardOutput::print(QStringLiteral("🎬 Large thumbnail preview generated at: ") + large);
            if (stopped()) {
                co_return;
            }
            if (draft_.thumbnail) {
                draft_.thumbnail->previewURL = QUrl::fromLocalFile(small);
                emit draftChanged();
            }
            if (self && draft_.thumbnail) {
                draft_.thumbnail->largePreviewURL = QUrl::fromLocalFile(large);
                emit draftChanged();
            }
        } catch (...) {
            clipError = describe(std::current_exception());
        }
        if (stopped()) {
            co_return;
        }
        if (!clipError.isEmpty()) {
            StandardOutput::print(QStringLiteral("⚠️ Failed to generate thumbnail previews: ") +
                                  clipError);
            // A submission without its clips would pass no gate: it stays local.
            const QString message = QStringLiteral("Preview clips could not be made");
            const QString text =
                QStringLiteral("Your Vistrel was saved locally but could not be submitted. ") + clipError;
            QCoro::Task<void> alert = warn(message, text);
            co_await std::move(alert);
            decision = false;
        }
    }
    if (stopped()) {
        co_return;
    }
    if (decision) {
        QCoro::Task<bool> gates = passesPublishGates();
        decision = co_await std::move(gates);
    }
    if (stopped()) {
        co_return;
    }
    // The work is done: the progress ends here, before the application takes the draft.
    exportState_->setProgress(1.0f);
    exportState_->setIsExporting(false);
    if (onDidCreate_) {
        const DidCreate onDidCreate = onDidCreate_;
        const VistrelDraft draft = draft_;
        QCoro::Task<void> handed = onDidCreate(draft, decision);
        co_await std::move(handed);
    }
    if (self) {
        setHasBeenCreated(true);
    }
}

QCoro::Task<bool> VistrelEditor::passesPublishGates()
{
    if (!draft_.thumbnail || !draft_.thumbnail->largePreviewURL || !lastEncodedInfo_) {
        co_return true;
    }
    const QPointer<VistrelEditor> self(this);
    const EncodedInfo encoded = *lastEncodedInfo_;
    const QString largePreview = draft_.thumbnail->largePreviewURL->toLocalFile();
    const QString savedLocally =
        QStringLiteral("Your Vistrel was saved locally but could not be submitted. ");
    if (std::min(encoded.width, encoded.height) < minimumPublishedSide) {
        const QString message = QStringLiteral("Resolution too low to publish");
        const QString text =
            savedLocally +
            QStringLiteral("A minimum of 1080p is required. Try using a higher resolution source.");
        QCoro::Task<void> alert = warn(message, text);
        co_await std::move(alert);
        co_return false;
    }
    // The estimate can lie far below the file: the encoded size is what a submission carries.
    const qint64 limit =
        fileSizeLimit(videoEncoder_->isPassthrough(), videoEncoder_->parameters()->compressionPercentage());
    if (encoded.fileSize > limit) {
        const QString message = QStringLiteral("File too large to publish");
        const QString text =
            savedLocally + QStringLiteral("The encoded video is %1 MB, over the %2 MB limit.")
                               .arg(encoded.fileSize / 1'000'000)
                               .arg(limit / 1'000'000);
        QCoro::Task<void> alert = warn(message, text);
        co_await std::move(alert);
        co_return false;
    }
    QCoro::Task<double> measuring = VideoQualityAnalyzer::analyzeMotion(largePreview);
    const double motion = co_await std::move(measuring);
    if (!self) {
        co_return false;
    }
    const qint64 bitrate = encoded.fileSize > 0 && encoded.duration > 0
                               ? qint64(double(encoded.fileSize) * 8 / encoded.duration)
                               : 0;
    // A picture that compresses well leaves the encoder's rate unspent and so got all it needed; one
    // that took the whole rate is judged by what it spent.
    const qint64 budget = videoEncoder_->isPassthrough() ? 0 : videoEncoder_->encodedBitrate();
    const VideoQualityAnalyzer::EncodeJudgement judged =
        VideoQualityAnalyzer::judgeEncode(encoded.width, encoded.height, bitrate, budget, motion);
    if (judged.score < minimumQualityScore) {
        const QString message = QStringLiteral("Video quality too low to publish");
        const QString text =
            savedLocally + QStringLiteral("The quality of the encoded video is too low (score: %1/100): "
                                          "%2 bits per pixel-second against %3 needed for its motion. "
                                          "Try using a higher quality source.")
                               .arg(judged.score)
                               .arg(judged.bitsPerPixel, 0, 'f', 2)
                               .arg(judged.targetBitsPerPixel, 0, 'f', 2);
        QCoro::Task<void> alert = warn(message, text);
        co_await std::move(alert);
        co_return false;
    }
    co_return true;
}

// Developer exports.

QCoro::Task<void> VistrelEditor::encodeClip(const MediaAsset& asset, const QString& outputPath,
                                            const double& startTime, const QSize& size, const bool& large,
                                            const EncodingCallback& onEvent)
{
    const MediaAsset movie = asset;
    const QString output = outputPath;
    // The thumbnail's time is the asset's own, as the clip's window is.
    const double start = startTime;
    const QSize clipSize = size;
    const bool isLarge = large;
    const EncodingCallback handler = onEvent;
    ThumbnailPreviewEncoder* encoder = thumbnailPreviewEncoder_;
    QCoro::Task<void> clip = encoder->encodePreview(movie, output, start, clipSize, isLarge, handler);
    co_await std::move(clip);
}

bool VistrelEditor::canExport(const QString& what)
{
    if (refuseWhileCreating()) {
        return false;
    }
    if (!exportAsset()) {
        StandardOutput::print(QStringLiteral("🔍 No asset available for thumbnail %1").arg(what));
        return false;
    }
    if (!draft_.thumbnail) {
        StandardOutput::print(QStringLiteral("🔍 No thumbnail timestamp available for %1").arg(what));
        return false;
    }
    return dialogs_ != nullptr;
}

QCoro::Task<void> VistrelEditor::exportThumbnailPreview()
{
    if (!canExport(QStringLiteral("preview export"))) {
        co_return;
    }
    const std::optional<MediaAsset> asset = exportAsset();
    const QPointer<VistrelEditor> self(this);
    EditorDialogs* dialogs = dialogs_;
    const QString question = QStringLiteral("Choose Preview Size");
    const QString detail = QStringLiteral("Select the resolution for the thumbnail preview video");
    const QStringList buttons{QStringLiteral("Small (640×400)"), QStringLiteral("Large (1920×1200)"),
                              QStringLiteral("Cancel")};
    QCoro::Task<int> asking = dialogs->ask(question, detail, buttons);
    const int answer = co_await std::move(asking);
    if (!self || answer == 2) {
        co_return;
    }
    const bool isLarge = answer != 0;
    const QSize size = isLarge ? largeThumbnailSize : smallThumbnailSize;
    const QString title = QStringLiteral("Export Thumbnail Preview");
    const QString message =
        QStringLiteral("Export a 5-second preview video at %1×%2").arg(size.width()).arg(size.height());
    const QString proposed = QStringLiteral("thumbnail_preview_%1.mov")
                                 .arg(isLarge ? QStringLiteral("large") : QStringLiteral("small"));
    QCoro::Task<std::optional<QString>> saving = dialogs->chooseSaveFile(title, message, proposed);
    const std::optional<QString> output = co_await std::move(saving);
    if (!self || !output || !draft_.thumbnail) {
        co_return;
    }
    exportState_->setOperation(ExportOperation::exportMedia);
    exportState_->setProgress(0);
    exportState_->setError(std::nullopt);
    const auto onEvent = [self](const EncodingEvent& event) {
        if (!self) {
            return;
        }
        switch (event.kind) {
        case EncodingEvent::Kind::progress:
            self->exportState_->setProgress(float(event.progress));
            break;
        case EncodingEvent::Kind::failed:
            self->exportState_->setError(event.error->message);
            StandardOutput::print(QStringLiteral("❌ Thumbnail preview export failed: ") +
                                  event.error->message);
            break;
        case EncodingEvent::Kind::completed:
            self->exportState_->setProgress(1.0f);
            StandardOutput::print(QStringLiteral("✅ Thumbnail preview exported successfully"));
            break;
        }
    };
    QString failure;
    try {
        QCoro::Task<void> clip =
            encodeClip(*asset, *output, draft_.thumbnail->timestamp, size, isLarge, onEvent);
        co_await std::move(clip);
    } catch (...) {
        failure = describe(std::current_exception());
    }
    if (!failure.isEmpty()) {
        StandardOutput::print(QStringLiteral("❌ Thumbnail preview export failed: ") + failure);
        if (self) {
            exportState_->setError(failure);
        }
    }
}

QByteArray VistrelEditor::exportSummary(double thumbnailTimestamp, const QDateTime& generated)
{
    const QStringList lines{
        QStringLiteral("Vistrel Thumbnails Export"),
        QStringLiteral("Generated: ") + generated.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
            QStringLiteral(" +0000"),
        QString(),
        QStringLiteral("Thumbnail Timestamp: %1 seconds").arg(LogNumber::of(thumbnailTimestamp)),
        QString(),
        QStringLiteral("Files:"),
        QStringLiteral("- thumbnail_small.heic: 640×400 HEIC image"),
        QStringLiteral("- thumbnail_large.heic: 1920×1200 HEIC image"),
        QStringLiteral("- preview_small.mov: 640×400 5-second HEVC video"),
        QStringLiteral("- preview_large.mov: 1920×1200 8-second HEVC video"),
    };
    return lines.join(QLatin1Char('\n')).toUtf8();
}

namespace {

// Writes through a temporary name, so a failed write leaves no half file.
void writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw CreateAndPublishError::exportFailed(
            QStringLiteral("Could not write %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    }
}

} // namespace

QCoro::Task<void> VistrelEditor::exportThumbnails()
{
    if (!canExport(QStringLiteral("export"))) {
        co_return;
    }
    const std::optional<MediaAsset> asset = exportAsset();
    const QPointer<VistrelEditor> self(this);
    EditorDialogs* dialogs = dialogs_;
    const QString title = QStringLiteral("Choose Output Folder");
    const QString message = QStringLiteral("Select a folder to export all thumbnails and preview videos");
    QCoro::Task<std::optional<QString>> choosing = dialogs->chooseFolder(title, message);
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!self || !chosen || !draft_.thumbnail) {
        co_return;
    }
    exportState_->setOperation(ExportOperation::exportMedia);
    exportState_->setProgress(0);
    exportState_->setError(std::nullopt);
    const VistrelDraft::Thumbnail thumbnail = *draft_.thumbnail;
    StandardOutput::print(QStringLiteral("📁 Exporting thumbnails to: ") + *chosen);
    const QDateTime now = clock_.now();
    const QString folder =
        QDir(*chosen).filePath(QStringLiteral("vistrel_thumbnails_") +
                               now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
    const auto printCompleted = [](const QString& line) {
        return [line](const EncodingEvent& event) {
            if (event.kind == EncodingEvent::Kind::completed) {
                StandardOutput::print(line);
            }
        };
    };
    QString failure;
    try {
        if (!QDir().mkpath(folder)) {
            throw CreateAndPublishError::exportFailed(QStringLiteral("Could not create the folder ") +
                                                      folder);
        }
        writeWhole(folder + QStringLiteral("/thumbnail_small.heic"), thumbnail.data);
        StandardOutput::print(QStringLiteral("✅ Small thumbnail exported: thumbnail_small.heic"));
        exportState_->setProgress(0.25f);
        writeWhole(folder + QStringLiteral("/thumbnail_large.heic"), thumbnail.largeData);
        StandardOutput::print(QStringLiteral("✅ Large thumbnail exported: thumbnail_large.heic"));
        exportState_->setProgress(0.5f);
        const QString smallPath = folder + QStringLiteral("/preview_small.mov");
        QCoro::Task<void> small =
            encodeClip(*asset, smallPath, thumbnail.timestamp, smallThumbnailSize, false,
                       printCompleted(QStringLiteral("✅ Small preview video exported: preview_small.mov")));
        co_await std::move(small);
        if (self) {
            exportState_->setProgress(0.75f);
        }
        const QString largePath = folder + QStringLiteral("/preview_large.mov");
        QCoro::Task<void> large =
            encodeClip(*asset, largePath, thumbnail.timestamp, largeThumbnailSize, true,
                       printCompleted(QStringLiteral("✅ Large preview video exported: preview_large.mov")));
        co_await std::move(large);
        if (self) {
            exportState_->setProgress(1.0f);
        }
        writeWhole(folder + QStringLiteral("/info.txt"), exportSummary(thumbnail.timestamp, now));
    } catch (...) {
        failure = describe(std::current_exception());
    }
    if (!failure.isEmpty()) {
        StandardOutput::print(QStringLiteral("❌ Thumbnail export failed: ") + failure);
        if (self) {
            exportState_->setError(failure);
        }
        co_return;
    }
    StandardOutput::print(QStringLiteral("✅ All thumbnails exported successfully to: ") + folder);
    if (self && dialogs_) {
        dialogs_->showFolder(folder);
    }
}
