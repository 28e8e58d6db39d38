#pragma once

#include "CloudContainer.h"
#include "CloudFieldReadRule.h"
#include "CloudContainerInterface.h"
#include "FaultInjectingCloudDatabase.h"

#include <QStringList>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

// The embedded container of platform/cloud behind the services' container interface. Its user is the
// acting user of the embedded database, which refuses anyone but an administrator the record types
// that steer what every user is shown (administratorCreatedRecordTypes()), and which stores in the database
// the rules that withhold private fields from other readers (fieldReadRules()). The developer setting
// VISTREL_CLOUD_DELAY_MS puts the database behind the fault-injecting wrapper, which then waits that
// long before every answer, so that reviewers see the loading states.
class EmbeddedCloudContainer : public CloudContainerInterface {
public:
    explicit EmbeddedCloudContainer(QString identifier = CloudContainer::defaultIdentifier());
    EmbeddedCloudContainer(QString identifier, QString folder);
    ~EmbeddedCloudContainer() override;

    CloudContainer& container() { return container_; }

    std::optional<QString> containerIdentifier() const override;
    CloudDatabase& publicCloudDatabase() override;
    CloudAccountStatus accountStatus() override;
    CloudRecordID userRecordID() override;

    // The catalog's structure and the statistics behind its trending shelves: anyone could otherwise
    // save a future period or a page and steer what every user is shown.
    static QStringList administratorCreatedRecordTypes();
    // VISTREL_CLOUD_DELAY_MS as a whole number of milliseconds above 0; nothing otherwise.
    static std::optional<std::chrono::milliseconds> answerDelay();
    // A private profile shows other users only that it is private and whose it is.
    static QList<CloudFieldReadRule> fieldReadRules();

private:
    SqliteCloudDatabase& database();

    CloudContainer container_;
    std::once_flag rolesApplied_;
    std::once_flag delayApplied_;
    std::unique_ptr<FaultInjectingCloudDatabase> delayed_;
};
