#include "CloudContainer.h"

#include "CloudError.h"
#include "SqliteCloudDatabase.h"

#include <QDir>

QString CloudContainer::defaultFolder(const QString& identifier)
{
    const QString override = qEnvironmentVariable("VISTREL_CLOUD_DIR");
    if (!override.isEmpty()) {
        return override;
    }
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) {
        data = QDir::home().filePath(QStringLiteral(".local/share"));
    }
    return QDir(data).filePath(QStringLiteral("vistrel/cloud/") + identifier);
}

CloudContainer::CloudContainer(QString identifier) : CloudContainer(identifier, defaultFolder(identifier)) {}

CloudContainer::CloudContainer(QString identifier, QString folder)
    : identifier_(std::move(identifier)), folder_(std::move(folder))
{
    // The account state a session emulates: 0 to 4 as the account statuses number them.
    bool valid = false;
    const int emulated = qEnvironmentVariableIntValue("VISTREL_CLOUD_ACCOUNT_STATUS", &valid);
    if (valid && emulated >= int(CloudAccountStatus::couldNotDetermine) &&
        emulated <= int(CloudAccountStatus::temporarilyUnavailable)) {
        status_ = CloudAccountStatus(emulated);
    }
}

CloudContainer::~CloudContainer() = default;

CloudDatabase& CloudContainer::publicCloudDatabase()
{
    return embeddedDatabase();
}

SqliteCloudDatabase& CloudContainer::embeddedDatabase()
{
    const std::lock_guard lock(mutex_);
    if (!database_) {
        database_ = std::make_unique<SqliteCloudDatabase>(folder_);
    }
    return *database_;
}

CloudAccountStatus CloudContainer::accountStatus() const
{
    const std::lock_guard lock(mutex_);
    return status_;
}

void CloudContainer::setAccountStatus(CloudAccountStatus status)
{
    const std::lock_guard lock(mutex_);
    status_ = status;
}

CloudRecordID CloudContainer::userRecordID()
{
    switch (accountStatus()) {
    case CloudAccountStatus::available:
        return embeddedDatabase().localUserRecordID();
    case CloudAccountStatus::temporarilyUnavailable:
        throw CloudError(CloudError::Code::accountTemporarilyUnavailable,
                         QStringLiteral("The account is temporarily unavailable"));
    default:
        throw CloudError(CloudError::Code::notAuthenticated, QStringLiteral("No account is signed in"));
    }
}
