#pragma once

#include "UpdateItem.h"

#include <QCoroTask>
#include <QString>

// The windows the user sees while updating. The application shows alerts; tests script the answers.
class UpdateUserDriver {
public:
    enum class Choice { install, later, skip };

    virtual ~UpdateUserDriver() = default;

    // Offers a found update. With `canInstall` false the bundle's folder is not the user's to write (a
    // package manager keeps it): the update is only announced and `install` counts as `later`.
    virtual QCoro::Task<Choice> chooseUpdate(const UpdateItem& item, bool canInstall) = 0;
    // Only after a check the user started.
    virtual void showUpdateNotFound() = 0;
    virtual void showUpdateError(const QString& message) = 0;
};
