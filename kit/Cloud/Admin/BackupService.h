#pragma once

#include "BackupFolder.h"
#include "Clock.h"
#include "CloudKitManager.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

// Copies every record of the public database into a new folder of JSON files, one file per record
// type, optionally with copies of the records' assets, and a metadata file. Reports through its
// properties; cancel() stops the run at its next page. Lives on the main thread.
class BackupService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(QString currentRecordType READ currentRecordType NOTIFY currentRecordTypeChanged)
    Q_PROPERTY(QString currentStatus READ currentStatus NOTIFY currentStatusChanged)
    Q_PROPERTY(int processedCount READ processedCount NOTIFY processedCountChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)
    Q_PROPERTY(double overallProgress READ overallProgress NOTIFY overallProgressChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QStringList completedRecordTypes READ completedRecordTypes NOTIFY completedRecordTypesChanged)

public:
    struct BackupStats {
        QString recordType;
        qint64 recordCount = 0;
        qint64 fileSize = 0;
        double duration = 0;
        bool complete = true; // false when a cancel cut the record type short

        QJsonObject toJson() const;
    };

    static QString folderPrefix() { return QStringLiteral("CloudKit_Backup_"); }
    static QString metadataFileName() { return QStringLiteral("backup_metadata.json"); }
    // The record types every backup holds, in order; the database's other types follow them.
    static QStringList knownRecordTypes();
    // The known record types, then the database's others: what a run backs up.
    static QCoro::Task<QStringList> recordTypesToBackUp(CloudKitManager& manager);

    explicit BackupService(CloudKitManager& manager = CloudKitManager::shared(),
                           Clock& clock = Clock::system(), QObject* parent = nullptr);

    bool isRunning() const { return isRunning_; }
    QString currentRecordType() const { return currentRecordType_; }
    QString currentStatus() const { return currentStatus_; }
    int processedCount() const { return processedCount_; }
    int totalCount() const { return totalCount_; }
    double overallProgress() const { return overallProgress_; }
    // Empty when the last run did not fail.
    QString lastError() const { return lastError_; }
    QStringList completedRecordTypes() const { return completedRecordTypes_; }
    bool isCancelled() const { return isCancelled_; }
    // The folder of the last run, under its name while written when the run failed; empty when none was
    // made.
    QString backupFolder() const { return backupFolder_; }
    // Assets of the last run that could not be copied.
    int assetFailures() const { return assetFailures_; }

    virtual void cancel();
    // Never throws: a failure ends the run with lastError set and returns the record types finished.
    virtual QCoro::Task<QList<BackupStats>> backupAllData(const QString& destination, bool includeAssets);
    // Writes one record type's file; returns its record count and whether it ran to its end.
    virtual QCoro::Task<std::pair<qint64, bool>> backupRecordType(const QString& recordType,
                                                                  BackupFolder& folder, bool includeAssets);
    // The indented JSON object of one record; with assets, moves the record's delivered copies into "Assets".
    virtual QByteArray recordToJSON(const CloudRecord& record, bool includeAssets, BackupFolder& folder);

signals:
    void isRunningChanged();
    void currentRecordTypeChanged();
    void currentStatusChanged();
    void processedCountChanged();
    void totalCountChanged();
    void overallProgressChanged();
    void lastErrorChanged();
    void completedRecordTypesChanged();

private:
    QJsonObject assetJson(const CloudRecord& record, const QString& key, const CloudAsset& asset, int index,
                          bool includeAssets, BackupFolder& folder);
    void setRunning(bool running);
    void setStatus(const QString& status);
    void setRecordType(const QString& recordType);
    void setProgress(int processed, int total);
    void setLastError(const QString& error);
    void setCompleted(const QStringList& recordTypes);

    CloudKitManager& manager_;
    Clock& clock_;
    bool isRunning_ = false;
    QString currentRecordType_;
    QString currentStatus_;
    int processedCount_ = 0;
    int totalCount_ = 0;
    double overallProgress_ = 0;
    QString lastError_;
    QStringList completedRecordTypes_;
    bool isCancelled_ = false;
    QString backupFolder_;
    int assetFailures_ = 0;
    qint64 assetCopies_ = 0; // delivered copies met while converting, placed or not
};
