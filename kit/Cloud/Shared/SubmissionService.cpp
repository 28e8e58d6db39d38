/*
 * Stores a submission together with its media, lists the signed-in user's submissions and looks
 * for records with the same checksum. submit builds all records and their links locally, sends
 * them as one batch on a background thread and, if that fails, starts a removal of whatever was
 * stored. submit and fetchMySubmissions hold the loading flag while they run, need an account and
 * report failures as CloudKitError. The duplicate check is separate: submit does not call it, so a
 * caller that wants it must run it first.
 */
#include "SubmissionService.h"

#include "AssetRecord.h"
#include "BackgroundWork.h"
#include "CloudKitError.h"
#include "LoadingScope.h"
#include "RecordBatch.h"
#include "StandardOutput.h"
#include "SubmissionStatus.h"
#include "ThumbnailRecord.h"

#include <QPointer>
#include <QUuid>

namespace {

// The record gets a new unique name here, before anything is stored, which lets the submission
// refer to it in the same batch.
CloudRecord mediaRecord(const QString& type, const QString& key, const QString& file)
{
    CloudRecord record(type, CloudRecordID{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()});
    record.setValue(key, CloudAsset::fromLocalFile(file));
    return record;
}

} // namespace

SubmissionService::SubmissionService(CloudKitManager& manager, QObject* parent)
    : QObject(parent), manager_(manager)
{
}

// Signals only a real change, so setting the same value twice does not notify the views again.
void SubmissionService::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged(loading);
    }
}

// The five strings are used as local file paths despite their names. The submission is taken by
// value and its author, status and media links are overwritten, whatever the caller had set.
QCoro::Task<> SubmissionService::submit(SubmissionRecord submission, QString assetURL, QString thumbnailURL,
                                        QString largeThumbnailURL, QString previewURL,
                                        QString largePreviewURL, std::function<void(double)> progress)
{
    // Lives in the coroutine's frame, so the flag stays set across the awaits and is cleared when
    // the coroutine returns or throws.
    const LoadingScope loading([this](bool on) { setLoading(on); });
    if (!manager_.isAvailable()) {
        throw CloudKitError(CloudKitError::Case::accountNotAvailable);
    }
    CloudRecordID user;
    try {
        const CloudRecordID signedIn = co_await manager_.userRecordID();
        user = signedIn;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
    const QString resource = QString::fromUtf8("resource");
    const QString image = QString::fromUtf8("image");
    const CloudRecord video = mediaRecord(AssetRecord::recordType(), resource, assetURL);
    const CloudRecord thumbnail = mediaRecord(ThumbnailRecord::recordType(), image, thumbnailURL);
    const CloudRecord largeThumbnail = mediaRecord(ThumbnailRecord::recordType(), image, largeThumbnailURL);
    const CloudRecord preview = mediaRecord(AssetRecord::recordType(), resource, previewURL);
    const CloudRecord largePreview = mediaRecord(AssetRecord::recordType(), resource, largePreviewURL);

    // Moderation relies on these two: the author is the signed-in user and a new submission waits.
    submission.setAuthor(CloudReference{user});
    submission.setStatus(toRaw(SubmissionStatus::pending));
    submission.setAsset(CloudReference{video.recordID()});
    submission.setThumbnail(CloudReference{thumbnail.recordID()});
    submission.setLargeThumbnail(CloudReference{largeThumbnail.recordID()});
    submission.setPreview(CloudReference{preview.recordID()});
    submission.setLargePreview(CloudReference{largePreview.recordID()});

    const QList<CloudRecord> records{
        submission.record().copy(), video, thumbnail, largeThumbnail, preview, largePreview};
    // The worker uses this reference, and the cleanup may still use its address after submit has
    // failed, so the database must outlive both.
    CloudDatabase& database = manager_.database().database();
    const QPointer<SubmissionService> self(this);
    // Called from the batch on the background thread. The queued call moves each report to the
    // service's own thread, so the callback may touch the interface there; an empty callback is
    // skipped.
    const auto relay = [self, progress](double fraction) {
        if (progress) {
            QMetaObject::invokeMethod(
                self.data(), [progress, fraction] { progress(fraction); }, Qt::QueuedConnection);
        }
    };
    try {
        const auto work = [&database, records, relay] {
            RecordBatch::modifyAllRecordsWithProgress(database, records, relay);
        };
        co_await inBackground(work);
    } catch (const std::exception& error) {
        // The ids of all six records are listed, since the error does not tell here which of them
        // were stored.
        QList<CloudRecordID> ids;
        for (const CloudRecord& record : records) {
            ids.append(record.recordID());
        }
        // Removes whatever part of the submission was stored; the caller does not wait for it.
        [](CloudDatabase* target, QList<CloudRecordID> ids) -> QCoro::Task<> {
            try {
                const auto work = [target, ids] {
                    RecordBatch::modifyAllRecords(*target, std::nullopt, ids);
                };
                co_await inBackground(work);
            } catch (const std::exception& cleanup) {
                const auto* ours = dynamic_cast<const Error*>(&cleanup);
                StandardOutput::print(QString::fromUtf8("Failed to clean up published records: ") +
                                      (ours ? ours->description() : QString::fromLocal8Bit(cleanup.what())));
            }
        }(&database, ids);
        // The caller gets the failure of the upload, never that of the cleanup.
        throw CloudKitError::from(error);
    }
}

QCoro::Task<QList<SubmissionRecord>> SubmissionService::fetchMySubmissions()
{
    const LoadingScope loading([this](bool on) { setLoading(on); });
    if (!manager_.isAvailable()) {
        throw CloudKitError(CloudKitError::Case::accountNotAvailable);
    }
    // Asks for a single page, so the result holds at most maximumResults submissions.
    try {
        const CloudRecordID user = co_await manager_.userRecordID();
        CloudQuery query{SubmissionRecord::recordType(),
                         CloudPredicate::equal(QString::fromUtf8("author"), CloudReference{user}),
                         {}};
        query.sortDescriptors.append(CloudSortDescriptor{QString::fromUtf8("creationDate"), false});
        const CloudQueryPage page =
            co_await manager_.database().query(query, std::nullopt, CloudDatabase::maximumResults);
        QList<SubmissionRecord> submissions;
        for (const CloudRecordResult& match : page.matchResults) {
            // One match that failed to load fails the whole call, so a returned list has no silent
            // gaps. The error passes through the catch below and arrives as a CloudKitError.
            if (const auto* error = std::get_if<CloudError>(&match.result)) {
                throw *error;
            }
            submissions.append(SubmissionRecord(std::get<CloudRecord>(match.result)));
        }
        co_return submissions;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

// Each checksum is compared with its own field in two record types: two queries with the first
// checksum alone, four with both, none when both are empty. They run one after another and the
// first match ends the check with duplicateRecord. Query errors are passed on unmapped.
QCoro::Task<> SubmissionService::checkForDuplicates(QString checksum, std::optional<QString> sourceChecksum)
{
    QList<CloudQuery> queries;
    for (const auto& [key, value] :
         {std::pair{QString::fromUtf8("checksum"), std::optional<QString>(checksum)},
          std::pair{QString::fromUtf8("sourceChecksum"), sourceChecksum}}) {
        // An empty checksum would match every record that lacks one.
        if (!value || value->isEmpty()) {
            continue;
        }
        for (const QString& type : {SubmissionRecord::recordType(), QString::fromUtf8("Vistrel")}) {
            queries.append(CloudQuery{type, CloudPredicate::equal(key, *value), {}});
        }
    }
    for (const CloudQuery& query : queries) {
        const CloudQueryPage page =
            co_await manager_.database().query(query, std::nullopt, CloudDatabase::maximumResults);
        if (!page.matchResults.isEmpty()) {
            throw CloudKitError(CloudKitError::Case::duplicateRecord);
        }
    }
}
