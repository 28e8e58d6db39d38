#pragma once

#include "CloudAccountStatus.h"
#include "CloudRecordID.h"

#include <QString>
#include <memory>
#include <mutex>

class CloudDatabase;
class SqliteCloudDatabase;

// A cloud container and its public database. The embedded default keeps the database in a folder
// (see defaultFolder()); its user is the local identity stored with that database.
class CloudContainer {
public:
    static QString defaultIdentifier() { return QStringLiteral("iCloud.com.norvane.Vistrel"); }
    // $VISTREL_CLOUD_DIR when set, else $XDG_DATA_HOME/vistrel/cloud/<identifier>/.
    static QString defaultFolder(const QString& identifier = defaultIdentifier());

    explicit CloudContainer(QString identifier = defaultIdentifier());
    CloudContainer(QString identifier, QString folder);
    ~CloudContainer();

    QString containerIdentifier() const { return identifier_; }
    QString folder() const { return folder_; }

    // Opened on first use and kept; throws CloudError when the database cannot be opened.
    CloudDatabase& publicCloudDatabase();
    SqliteCloudDatabase& embeddedDatabase();

    // Available unless set otherwise (tests).
    CloudAccountStatus accountStatus() const;
    void setAccountStatus(CloudAccountStatus status);

    // The signed-in user: the local identity of the database. Without an available account,
    // notAuthenticated (accountTemporarilyUnavailable while the account is temporarily unavailable).
    CloudRecordID userRecordID();

private:
    QString identifier_;
    QString folder_;
    mutable std::mutex mutex_;
    CloudAccountStatus status_ = CloudAccountStatus::available;
    std::unique_ptr<SqliteCloudDatabase> database_;
};
