#pragma once

#include "CloudContainer.h"
#include "CloudContainerInterface.h"

// The embedded container of platform/cloud behind the services' container interface. Its user is the
// acting user of the embedded database.
class EmbeddedCloudContainer : public CloudContainerInterface {
public:
    explicit EmbeddedCloudContainer(QString identifier = CloudContainer::defaultIdentifier());
    EmbeddedCloudContainer(QString identifier, QString folder);

    CloudContainer& container() { return container_; }

    std::optional<QString> containerIdentifier() const override;
    CloudDatabase& publicCloudDatabase() override;
    CloudAccountStatus accountStatus() override;
    CloudRecordID userRecordID() override;

private:
    CloudContainer container_;
};
