#pragma once

#include "AdminReviewMediaCache.h"
#include "CancellationToken.h"
#include "CategoryRecord.h"
#include "CloudKitManager.h"
#include "RejectionReason.h"
#include "SubmissionRecord.h"
#include "SubmissionStatus.h"
#include "VistrelRecord.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// The administrator's submission queue: listing, approving, taking back, rejecting and deleting
// submissions, and the tags and search keywords a published vistrel gets from them. Behind the writes,
// two queues recount authors' published submissions and compute dominant colours, one item at a time.
// Lives on the main thread; every error an operation throws is a CloudKitError.
class ModerationService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    struct Rejection {
        QString id;
        RejectionReason reason;
    };
    // What a rejection did: the submissions rejected, and those that named no record or whose write
    // failed, with the reason.
    struct RejectionOutcome {
        QStringList rejected;
        QList<std::pair<QString, QString>> failed;
    };
    using Progress = std::function<void(const QString&)>;
    using FractionProgress = std::function<void(double)>;

    static constexpr int rejectionWriteSize = 400;
    static constexpr int colorBatchSize = 50;
    static constexpr int colorsInFlight = 5;
    static constexpr int countPageSize = 100;
    static constexpr int profileSaveAttempts = 3;
    static constexpr qint64 maximumThumbnailBytes = 32 * 1024 * 1024;

    // The process's service over the shared cloud manager.
    static ModerationService& shared();
    // Media under review go through `cache`.
    ModerationService(CloudKitManager& manager, AdminReviewMediaCache& cache, QObject* parent = nullptr);

    bool isLoading() const { return isLoading_; }
    // Checked between the colour job's batches.
    void setCancellationToken(const CancellationToken* token) { token_ = token; }

    QCoro::Task<QList<SubmissionRecord>> fetchPendingSubmissions();
    // Newest modification first; with a date, only those modified strictly later.
    QCoro::Task<QList<SubmissionRecord>> fetchSubmissions(SubmissionStatus status,
                                                          const std::optional<QDateTime>& modifiedAfter);
    QCoro::Task<QList<SubmissionRecord>> fetchAllSubmissions();

    // Publishes the submission: both records in one atomic write that fails when either changed since
    // it was read, so two overlapping approvals publish one record.
    QCoro::Task<VistrelRecord> approveSubmission(const QString& id, const std::optional<QString>& motionLevel,
                                                 const std::optional<qint64>& qualityScore);
    QCoro::Task<> unapproveSubmission(const QString& id);
    QCoro::Task<RejectionOutcome> rejectSubmissions(const QList<Rejection>& rejections);
    QCoro::Task<RejectionOutcome> rejectSubmission(const QString& id, RejectionReason reason);
    // Media records that a Vistrel record which stays still refers to are kept.
    QCoro::Task<> deleteSubmission(const QString& id, bool deleteVistrel);

    void enqueueSubmissionCountUpdate(const CloudRecordID& author);
    QCoro::Task<> updateSubmissionCount(const CloudRecordID& author);
    QCoro::Task<> loadCategoriesIfNeeded();
    QList<CategoryRecord> categories() const { return categories_; }
    QCoro::Task<std::optional<VistrelRecord>> fetchVistrelRecord(const CloudRecordID& submission);

    void enqueueVistrelColorUpdate(const CloudRecordID& vistrelID, const CloudReference& thumbnailRef);
    QCoro::Task<> updateVistrelColorsIfNeeded(const CloudRecordID& vistrelID,
                                              const CloudReference& thumbnailRef);
    // A playable local file of the submission's video: the stored file, unscrambled into a second cache
    // entry when its format version says it is scrambled. Streams; never holds the video in memory.
    QCoro::Task<QString> submissionVideoURL(const SubmissionRecord& submission,
                                            const FractionProgress& onProgress);
    // A copy of that file named "<submission>.mov" in a new private folder.
    QCoro::Task<QString> exportSubmissionVideo(const SubmissionRecord& submission,
                                               const FractionProgress& onProgress);
    // A new "Video" or "Thumbnail" record holding the file; returns its ID.
    QCoro::Task<CloudRecordID> saveVideo(const QString& file);
    QCoro::Task<CloudRecordID> saveThumbnail(const QString& file);
    // The cached local file of the preview clip an Asset record holds.
    QCoro::Task<QString> previewVideoURL(const CloudReference& asset, const FractionProgress& onProgress);
    // The thumbnail's bytes; a picture over maximumThumbnailBytes is refused before it is read.
    QCoro::Task<QByteArray> thumbnailImageData(const CloudReference& thumbnail);
    // Nothing when the bytes are no image or hold no colour.
    QCoro::Task<std::optional<QStringList>> dominantColorNames(const CloudReference& thumbnail);
    // The number of records saved; stops with CancelledError between batches once cancelled.
    QCoro::Task<int> calculateDominantColors(const QList<CloudRecordID>& vistrelIDs, bool forceOverwrite,
                                             const Progress& onProgress);

    // Whether either queue still has work queued or running.
    bool hasBackgroundWork() const { return countDrainRunning_ || colorDrainRunning_; }
    // Returns once both queues are empty and idle.
    QCoro::Task<> waitForBackgroundWork();

    // Lower-cased, single-blank tags without empty or repeated ones; "anime" and "girl" become one
    // "anime girl" where the vistrel is anime and shows a girl.
    static QStringList normalizeTags(const QStringList& tags,
                                     const std::optional<QString>& categoryIdentifier);
    // The search keywords of a title, its tags and category, each once, in first-seen order.
    static QStringList extractKeywords(const QString& title, const QStringList& tags,
                                       const std::optional<QString>& categoryIdentifier);

signals:
    void isLoadingChanged(bool isLoading);
    // A queued recount ended: the count written, or the error that stopped it.
    void submissionCountFinished(const QString& authorRecordName, qint64 count, const QString& error);
    // A queued colour update ended: the colours written (none when there was nothing to write), or the error.
    void vistrelColorsFinished(const QString& vistrelRecordName, const QStringList& colors,
                               const QString& error);

private:
    struct PendingVistrelColorUpdate {
        CloudRecordID vistrelID;
        CloudReference thumbnailRef;
    };

    void setLoading(bool loading);
    void requireAccount() const;
    QCoro::Task<SubmissionRecord> fetchSubmission(const QString& id);
    // The download step of a cache entry: the record's asset under `field`, copied by the database into a
    // folder that lives as long as the step.
    AdminReviewMediaCache::Fetch assetDownload(const CloudRecordID& recordID, const QString& field,
                                               const FractionProgress& onProgress);
    QCoro::Task<QString> thumbnailFile(const CloudReference& thumbnail);
    QCoro::Task<CloudRecordID> saveMedia(const QString& recordType, const QString& field,
                                         const QString& file);
    QCoro::Task<std::optional<CloudRecordID>> publishedRecordID(const SubmissionRecord& submission);
    QCoro::Task<std::optional<VistrelRecord>> colorUpdateFor(const CloudRecordID& vistrelID,
                                                             bool forceOverwrite);
    // Computes the batch's records from `next` on, one at a time, appending each outcome.
    QCoro::Task<> colorWorker(const QList<CloudRecordID>* batch, qsizetype* next, bool forceOverwrite,
                              QList<std::optional<VistrelRecord>>* outcomes);
    QCoro::Task<> drainSubmissionCounts();
    QCoro::Task<> drainVistrelColors();

    CloudKitManager& manager_;
    AdminReviewMediaCache& cache_;
    QList<CategoryRecord> categories_;
    QSet<CloudRecordID> pendingSubmissionCountAuthorIDs_;
    bool countDrainRunning_ = false;
    QList<PendingVistrelColorUpdate> pendingVistrelColorUpdates_;
    QSet<CloudRecordID> pendingVistrelColorUpdateIDs_;
    bool colorDrainRunning_ = false;
    bool isLoading_ = false;
    const CancellationToken* token_ = nullptr;
};
