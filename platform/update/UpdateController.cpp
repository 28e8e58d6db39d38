#include "UpdateController.h"

#include "UpdateEngine.h"

UpdateController::UpdateController(UpdateConfiguration configuration, Preferences& preferences,
                                   UpdateScheduler& scheduler, UpdaterDelegate& delegate,
                                   UpdateUserDriver* userDriver, QObject* parent)
    : QObject(parent),
      engine_(std::make_unique<UpdateEngine>(std::move(configuration), preferences, scheduler, delegate))
{
    engine_->setUserDriver(userDriver);
}

UpdateController::~UpdateController() = default;

void UpdateController::startUpdater()
{
    engine_->start();
}

void UpdateController::checkForUpdates()
{
    engine_->checkForUpdates(true);
}
