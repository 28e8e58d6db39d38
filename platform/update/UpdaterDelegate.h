#pragma once

#include "UpdateItem.h"

class Error;

// What the update engine tells its owner. Called on the engine's thread.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;

    virtual void didFindValidUpdate(const UpdateItem& item) = 0;
    virtual void didNotFindUpdate() = 0;
    virtual void willInstallUpdate(const UpdateItem& item) = 0;
    virtual void didAbortWithError(const Error& error) = 0;
};
