#pragma once

#include "Clock.h"
#include "EditorPlayer.h"
#include "ExportState.h"
#include "MediaAsset.h"
#include "ThumbnailPreviewEncoder.h"
#include "VistrelDraft.h"
#include "VistrelVideoEncoder.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

class EditorDialogs;
class MediaInterrupt;

// The editor session: one editing job, from the movie the user opens to the finished draft of a new
// vistrel. It holds the movie as opened, as trimmed and as shown, the draft, the progress of a running
// export, the encoders, the preview player, and the callback that takes a finished draft. Lives on
// the main thread; media work runs on the encoders' threads.
class VistrelEditor : public QObject {
    Q_OBJECT
    Q_PROPERTY(EditorPlayer* editorPlayer READ editorPlayer CONSTANT)
    Q_PROPERTY(VistrelVideoEncoder* videoEncoder READ videoEncoder CONSTANT)
    Q_PROPERTY(ExportState* exportState READ exportState CONSTANT)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY currentAssetChanged)
    Q_PROPERTY(bool canBeginTrimming READ canBeginTrimming NOTIFY canBeginTrimmingChanged)
    Q_PROPERTY(bool hasBeenTrimmed READ hasBeenTrimmed NOTIFY hasBeenTrimmedChanged)
    Q_PROPERTY(bool isTrimming READ isTrimming NOTIFY isTrimmingChanged)
    Q_PROPERTY(bool shouldPublish READ shouldPublish WRITE setShouldPublish NOTIFY shouldPublishChanged)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY isCreatingChanged)
    Q_PROPERTY(bool hasBeenCreated READ hasBeenCreated NOTIFY hasBeenCreatedChanged)

public:
    // The facts of the last encoded video.
    struct EncodedInfo {
        qint64 fileSize = 0;
        double duration = 0;
        qint64 width = 0;
        qint64 height = 0;
    };
    using DidCreate = std::function<QCoro::Task<void>(const VistrelDraft& draft, bool publish)>;

    static constexpr QSize smallThumbnailSize{640, 400};
    static constexpr QSize largeThumbnailSize{1920, 1200};
    static constexpr double smallThumbnailQuality = 0.9;
    static constexpr double largeThumbnailQuality = 0.85;
    static constexpr qint64 maxFileSize = 400'000'000;
    // The polls of waitForPlayerReady(), 0.1 s apart.
    static constexpr int readinessPolls = 100;
    static constexpr qint64 readinessPollMilliseconds = 100;
    // Publishing gates: the shorter side of the encoded video, and the quality score.
    static constexpr qint64 minimumPublishedSide = 1080;
    static constexpr qint64 minimumQualityScore = 60;

    // The largest video a publish takes: passthrough at full quality keeps the source's larger files.
    static qint64 fileSizeLimit(bool isPassthrough, double qualityPercentage);

    // `dialogs` answers the chooser and shows alerts (none: nothing is asked, alerts are skipped).
    // With `disablesPlayback` the preview shows nothing, never plays and never loops.
    explicit VistrelEditor(EditorDialogs* dialogs, bool disablesPlayback = false,
                           Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~VistrelEditor() override;

    EditorPlayer* editorPlayer() const { return editorPlayer_; }
    VistrelVideoEncoder* videoEncoder() const { return videoEncoder_; }
    ThumbnailPreviewEncoder* thumbnailPreviewEncoder() const { return thumbnailPreviewEncoder_; }
    ExportState* exportState() const { return exportState_; }

    const std::optional<MediaAsset>& sourceAsset() const { return sourceAsset_; }
    const std::optional<MediaAsset>& optimizedOriginalAsset() const { return optimizedOriginalAsset_; }
    const std::optional<MediaAsset>& currentTrimmedAsset() const { return currentTrimmedAsset_; }
    const std::optional<MediaAsset>& currentAsset() const { return currentAsset_; }
    // What the exports and the create flow encode: the trimmed movie, else the movie as opened.
    std::optional<MediaAsset> exportAsset() const;
    bool hasVideo() const { return currentAsset_.has_value(); }
    bool canBeginTrimming() const { return canBeginTrimming_; }
    bool hasBeenTrimmed() const { return hasBeenTrimmed_; }
    // A confirmed trim is being cut (and its ends aligned) until its movie is shown and analysed.
    bool isTrimming() const { return runningTrims_ > 0; }
    const VistrelDraft& draft() const { return draft_; }
    void setDraft(const VistrelDraft& draft);
    bool shouldPublish() const { return shouldPublish_; }
    void setShouldPublish(bool publish);
    bool isCreating() const { return isCreating_; }
    // This job's draft was handed over; the next load or a reset begins a new one.
    bool hasBeenCreated() const { return hasBeenCreated_; }
    const std::optional<EncodedInfo>& lastEncodedInfo() const { return lastEncodedInfo_; }
    // The length of the movie as opened (the encoder's description follows a trim).
    double sourceDuration() const { return sourceDuration_; }
    void setOnDidCreate(DidCreate onDidCreate) { onDidCreate_ = std::move(onDidCreate); }

    void setLoopingEnabled(bool enabled);
    Q_INVOKABLE void toggleAudio();

    // Import, readiness and trimming.
    QCoro::Task<void> openVideoFile();
    // Loads the movie at `path`; the work goes on in a task. A later load supersedes this one.
    Q_INVOKABLE void loadVideo(const QString& path);
    // Finishes when the load of `path` started now has shown its movie or its alert.
    QCoro::Task<void> loadVideoAndWait(const QString& path);
    Q_INVOKABLE void beginTrimming();
    double currentTime() const;
    Q_INVOKABLE void useCurrentFrameAsThumbnail();
    QCoro::Task<void> refreshThumbnails(const double& seconds);
    QCoro::Task<void> generateThumbnails(const double& seconds);
    Q_INVOKABLE void removeVideo();
    void updateCanBeginTrimming();
    QCoro::Task<void> waitForPlayerReady();
    Q_INVOKABLE void undoChanges();

    // The encode road.
    // The range the trimming interface left on the shown movie, in its own seconds.
    std::optional<MediaTimeRange> currentTrimRange() const;
    void updatePlayerMuting();
    QCoro::Task<void> encodeVideo(const QString& outputPath);

    // Keyframes at the ends. Whether the frame at `seconds` of the asset is not a keyframe (every
    // failure: false).
    QCoro::Task<bool> checkKeyframeAtTime(const double& seconds, const MediaAsset& asset);
    // A copy of the asset with keyframes on its first and last frame, shown in place of the asset when
    // nothing newer was shown meanwhile; the asset itself when the copy failed or was overtaken.
    QCoro::Task<MediaAsset> ensureKeyframesAtStartAndEnd(const MediaAsset& asset);
    // Tests both ends of the opened movie and makes its aligned copy when one needs it.
    QCoro::Task<void> alignKeyframesIfNeeded(const MediaAsset& asset);

    // Trimming: `range` is in the shown movie's seconds.
    void applyTrim(const MediaTimeRange& range);
    QCoro::Task<void> buildTrimmedAsset(const MediaTimeRange& range);
    void refreshThumbnailForTrim(const MediaTimeRange& range);
    // The part `range` of `source`: the source itself when the range is all of it.
    static MediaAsset createTrimmedComposition(const MediaAsset& source, const MediaTimeRange& range);

    // Developer exports: one preview clip where the user saves it, or the thumbnails, both clips and a
    // summary into a new dated folder. Each finishes when its files are written or it failed.
    QCoro::Task<void> exportThumbnailPreview();
    QCoro::Task<void> exportThumbnails();
    // "info.txt" of a folder export: ten lines, no line feed after the last.
    static QByteArray exportSummary(double thumbnailTimestamp, const QDateTime& generated);

    // Creating.
    QCoro::Task<void> makeVideoAsset(const QString& path);
    QCoro::Task<QString> generateThumbnailPreview(const QSize& size, const bool& large);
    // The line a draft preview clip's event prints.
    static QString previewEventLine(bool isLarge, const EncodingEvent& event);
    QCoro::Task<void> createVistrel();
    // Stops a running create: its encoding or clip stops, its files go, the draft keeps what it had, and
    // nothing is handed over. The export state ends with the error "Create cancelled".
    Q_INVOKABLE void cancelCreate();

signals:
    void currentAssetChanged();
    void canBeginTrimmingChanged();
    void hasBeenTrimmedChanged();
    void isTrimmingChanged();
    void draftChanged();
    void shouldPublishChanged();
    void isCreatingChanged();
    void hasBeenCreatedChanged();
    // A load ended: its movie is shown, or its alert was dismissed.
    void loadFinished();
    // No analysis runs now (analyses of racing loads run one after the other).
    void analysisIdle();
    // The load-time keyframe check of a load ended (with or without a copy).
    void keyframeAlignmentFinished();

private:
    QCoro::Task<void> runLoad(const MediaAsset& loaded, const int& loadGeneration);
    QCoro::Task<void> trimAndRefresh(const MediaTimeRange& range);
    QCoro::Task<void> analyzeOneAtATime(const MediaAsset& asset, const bool& asTrim);
    QCoro::Task<void> followReadiness();
    // The asset's length in seconds; 0 when it cannot be read.
    QCoro::Task<double> assetDuration(const MediaAsset& asset);
    // Removes the aligned copies that no field of the session holds any more.
    void dropUnusedAlignedFiles();
    // Removes the encoded movies and preview clips of the job a new movie replaced; a create that still
    // runs keeps them.
    void dropJobFiles();
    QCoro::Task<void> exportWithEncoder(const MediaAsset& asset, const QString& outputPath);
    QCoro::Task<void> keepThumbnailForTrim(double timestamp, double start);
    void setupEncoderCallbacks();
    void observeIncludeAudio();
    // How a newly shown movie plays: from its start, or where the one it replaces was (the same movie in
    // another file).
    enum class Playback { fromStart, kept };
    void showAsset(const std::optional<MediaAsset>& asset, Playback playback = Playback::fromStart);
    void setHasBeenTrimmed(bool trimmed);
    void setIsCreating(bool creating);
    void setHasBeenCreated(bool created);
    // The export progress of an encoding; in a create, its share of the bar, the clips filling the rest.
    void showEncodingProgress(double fraction);
    void showClipProgress(bool isLarge, double fraction);
    QCoro::Task<void> runCreate(const bool& publish);
    bool refuseWhileCreating();
    // Whether an export can start: a movie, a thumbnail and someone to ask; prints what is missing.
    bool canExport(const QString& what);
    QCoro::Task<void> warn(const QString& message, const QString& informativeText);
    // Applies the publishing gates to the encoded video; false when one refused (after its alert).
    QCoro::Task<bool> passesPublishGates();
    QCoro::Task<void> encodeClip(const MediaAsset& asset, const QString& outputPath, const double& startTime,
                                 const QSize& size, const bool& large, const EncodingCallback& onEvent);

    EditorDialogs* dialogs_;
    Clock& clock_;
    EditorPlayer* editorPlayer_;
    VistrelVideoEncoder* videoEncoder_;
    ThumbnailPreviewEncoder* thumbnailPreviewEncoder_;
    ExportState* exportState_;
    std::optional<MediaAsset> sourceAsset_;
    std::optional<MediaAsset> optimizedOriginalAsset_;
    std::optional<MediaAsset> currentTrimmedAsset_;
    std::optional<MediaAsset> currentAsset_;
    bool canBeginTrimming_ = false;
    bool hasBeenTrimmed_ = false;
    int runningTrims_ = 0;
    VistrelDraft draft_;
    bool shouldPublish_ = false;
    bool isCreating_ = false;
    bool hasBeenCreated_ = false;
    bool createCancelled_ = false;
    // The shares of the running create's bar, by the pixels each step writes: the encoding, then the
    // small and the large clip.
    struct CreateShares {
        double encoding = 1;
        double small = 0;
        double large = 0;
    };
    CreateShares createShares_;
    std::optional<EncodedInfo> lastEncodedInfo_;
    double sourceDuration_ = 0;
    DidCreate onDidCreate_;
    QList<QMetaObject::Connection> cancellables_;
    // Counts loads, trims, reverts and resets: a step overtaken by a newer one installs nothing.
    int loadGeneration_ = 0;
    int assetGeneration_ = 0;
    // Counts thumbnail requests, and names the one whose pictures the draft holds: a request older than
    // that one, finishing after it, is dropped.
    int thumbnailRequests_ = 0;
    int shownThumbnailRequest_ = 0;
    int finishedLoad_ = 0;
    bool analyzing_ = false;
    // Readiness waits running now; while one runs, it is the one that updates canBeginTrimming.
    int readinessWaits_ = 0;
    // Where the shown movie starts in the opened one (a trim's start).
    double shownStart_ = 0;
    // Stops running re-exports when the editor closes.
    std::shared_ptr<MediaInterrupt> alignmentInterrupt_;
    // The encoded movies and preview clips of the current job; the next load removes them.
    QStringList jobFiles_;
    // The aligned copies this session wrote, and the threads that write them.
    QStringList alignedFiles_;
    QList<QPointer<QThread>> alignmentWorkers_;
};
