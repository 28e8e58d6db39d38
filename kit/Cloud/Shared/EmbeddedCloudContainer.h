#pragma once

#include "CloudContainer.h"
#include "CloudFieldReadRule.h"
#include "CloudContainerInterface.h"

#include <QStringList>
#include <memory>
#include <mutex>

class FaultInjectingCloudDatabase;

// The embedded container of platform/cloud behind the services' container interface. Its user is the
// acting user of the embedded database, which refuses anyone but an administrator the record types
// that steer what every user is shown (administratorCreatedRecordTypes()), and which stores in the database
// the rules that withhold private fields from other readers (fieldReadRules()).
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
    // A private profile shows other users only that it is private and whose it is.
    static QList<CloudFieldReadRule> fieldReadRules();

private:
    SqliteCloudDatabase& database();

    CloudContainer container_;
    std::once_flag rolesApplied_;
    // With VISTREL_CLOUD_DELAY_MS set, every database call waits that long first, as over a slow network.
    std::unique_ptr<FaultInjectingCloudDatabase> delayed_;
    std::once_flag delayApplied_;
};
