#pragma once

#include "CloudContainerInterface.h"
#include "CloudError.h"
#include "CloudKitManager.h"
#include "FaultInjectingCloudDatabase.h"
#include "SqliteCloudDatabase.h"

#include <QList>
#include <memory>
#include <mutex>
#include <variant>

// A container for tests over an embedded database in a folder, seen through the fault-injecting
// wrapper. Account status answers follow a script (statuses or errors, the last one repeating), and
// every request is counted. The user is the database's acting user.
class ScriptedCloudContainer : public CloudContainerInterface {
public:
    using Answer = std::variant<CloudAccountStatus, CloudError>;

    explicit ScriptedCloudContainer(const QString& folder, std::optional<QString> identifier =
                                                               QStringLiteral("iCloud.com.norvane.Vistrel"));

    // What a cloud manager over a container in `folder` is made with; `made` then points at it. The
    // manager's waits between account checks end at once.
    static CloudKitManager::ContainerFactory factory(const QString& folder, ScriptedCloudContainer*& made);
    static CloudKitManager::Sleeper noWait();

    SqliteCloudDatabase& embedded() { return embedded_; }
    FaultInjectingCloudDatabase& faults() { return faults_; }

    void setAnswers(QList<Answer> answers);
    int statusRequests() const;
    // Acts as this user from now on.
    void signIn(const QString& userRecordName) { embedded_.setCurrentUserRecordName(userRecordName); }

    std::optional<QString> containerIdentifier() const override { return identifier_; }
    CloudDatabase& publicCloudDatabase() override { return faults_; }
    CloudAccountStatus accountStatus() override;
    CloudRecordID userRecordID() override;

private:
    SqliteCloudDatabase embedded_;
    FaultInjectingCloudDatabase faults_;
    std::optional<QString> identifier_;
    mutable std::mutex mutex_;
    QList<Answer> answers_{CloudAccountStatus::available};
    int requests_ = 0;
};
