#pragma once

#include "UpdaterDelegate.h"

class Updater;

// Receives the update engine's callbacks and moves their effects onto the updater's thread.
class UpdaterDelegateImpl : public UpdaterDelegate {
public:
    explicit UpdaterDelegateImpl(Updater& updater);

    void didFindValidUpdate(const UpdateItem& item) override;
    void didNotFindUpdate() override;
    void willInstallUpdate(const UpdateItem& item) override;
    void didAbortWithError(const Error& error) override;

private:
    Updater& updater_;
};
