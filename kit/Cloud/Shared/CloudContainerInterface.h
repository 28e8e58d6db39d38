#pragma once

#include "CloudAccountStatus.h"
#include "CloudDatabase.h"

#include <optional>

// What the cloud services ask of a container: its identifier, its public database, the account status
// and the signed-in user. The calls are synchronous and may block; the manager makes them off the main
// thread. accountStatus() and userRecordID() throw CloudError when the container cannot answer.
class CloudContainerInterface {
public:
    virtual ~CloudContainerInterface() = default;

    // The identifier the container reports, or nothing.
    virtual std::optional<QString> containerIdentifier() const = 0;
    virtual CloudDatabase& publicCloudDatabase() = 0;
    virtual CloudAccountStatus accountStatus() = 0;
    virtual CloudRecordID userRecordID() = 0;
};
