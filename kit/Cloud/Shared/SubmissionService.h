#pragma once

#include "CloudKitManager.h"
#include "SubmissionRecord.h"

#include <QObject>
#include <functional>

// Sends a finished vistrel to moderation as one "Submission" record with its five media records, lists
// the user's own submissions and checks for duplicates by checksum. Failures are CloudKitError, except
// the duplicate check's database errors.
class SubmissionService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    explicit SubmissionService(CloudKitManager& manager = CloudKitManager::shared(),
                               QObject* parent = nullptr);

    CloudAsyncDatabase& database() const { return manager_.database(); }
    bool isLoading() const { return isLoading_; }

    // Stamps the signed-in user as the author and "pending" as the status, whatever the record held,
    // links the five media records and saves all six at once. Progress arrives on the main thread.
    QCoro::Task<> submit(SubmissionRecord submission, QString assetURL, QString thumbnailURL,
                         QString largeThumbnailURL, QString previewURL, QString largePreviewURL,
                         std::function<void(double)> progress);
    // Newest first, one page.
    QCoro::Task<QList<SubmissionRecord>> fetchMySubmissions();
    // CloudKitError::duplicateRecord when a submission or a published vistrel has one of the checksums;
    // an empty checksum is no checksum.
    QCoro::Task<> checkForDuplicates(QString checksum, std::optional<QString> sourceChecksum);

signals:
    void isLoadingChanged(bool isLoading);

private:
    void setLoading(bool loading);

    CloudKitManager& manager_;
    bool isLoading_ = false;
};
