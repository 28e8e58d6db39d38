#pragma once

#include "UpdateConfiguration.h"

#include <QObject>
#include <memory>

class Preferences;
class UpdateEngine;
class UpdateScheduler;
class UpdateUserDriver;
class UpdaterDelegate;

// The standard update controller: made unstarted with its delegate; startUpdater() begins the
// automatic checks, checkForUpdates() runs one the user asked for.
class UpdateController : public QObject {
    Q_OBJECT

public:
    UpdateController(UpdateConfiguration configuration, Preferences& preferences, UpdateScheduler& scheduler,
                     UpdaterDelegate& delegate, UpdateUserDriver* userDriver, QObject* parent = nullptr);
    ~UpdateController() override;

    void startUpdater();
    void checkForUpdates();
    UpdateEngine& updater() const { return *engine_; }

private:
    std::unique_ptr<UpdateEngine> engine_;
};
