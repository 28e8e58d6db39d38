#pragma once

#include "CloudKitManager.h"
#include "DownloadOperation.h"
#include "DownloadedFiles.h"
#include "ProfileManager.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

// Downloads one published vistrel: its record, the video, both thumbnails and both preview clips, with
// progress and cancel. The video is checked against the record's checksum. The caller's import runs
// before the vistrel joins the user's cloud library, so the cloud library never lists a vistrel whose
// import failed. Failures are CloudKitError.
class DownloadManager : public QObject {
    Q_OBJECT

public:
    using Progress = std::function<void(double)>;
    // Copies the files into the local library; a failure ends the download before the library step.
    using Importer = std::function<QCoro::Task<>(const DownloadedFiles&)>;

    explicit DownloadManager(ProfileManager& profileManager,
                             CloudKitManager& manager = CloudKitManager::shared(), QObject* parent = nullptr);

    // The downloads under way, by the vistrel's record name.
    const QHash<QString, DownloadOperation*>& downloads() const { return downloads_; }
    bool isLoading() const { return false; }

    // Progress values rise to 1 as the records arrive, on the main thread.
    QCoro::Task<DownloadedFiles> download(QString vistrelID, Progress progress, Importer importFiles = {});
    // Stops the download at its next step; what it fetched is removed.
    void cancelDownload(const QString& vistrelID);
    // Only the cloud fetches, with the database's errors unconverted; stops when `cancelled` says so.
    QCoro::Task<DownloadedFiles> fetchFiles(QString vistrelID, Progress progress,
                                            std::function<bool()> cancelled = {});

    // Removes the asset files of the records (the caller's copies).
    static void removeAssetFiles(const QList<CloudRecord>& records);

signals:
    void downloadsChanged();

private:
    void scheduleRemoval(const QString& vistrelID, DownloadOperation* operation);

    CloudKitManager& manager_;
    ProfileManager& profileManager_;
    QHash<QString, DownloadOperation*> downloads_;
};
