#pragma once

#include "Alert.h"
#include "UpdateUserDriver.h"

#include <functional>

// Offers a found update, and tells the outcome of a check the user started, in the application's alerts.
class AlertUpdateUserDriver : public UpdateUserDriver {
public:
    using AlertRunner = std::function<QCoro::Task<int>(Alert)>;

    AlertUpdateUserDriver(QString runningVersion, AlertRunner runAlert);

    QCoro::Task<Choice> chooseUpdate(const UpdateItem& item, bool canInstall) override;
    void showUpdateNotFound() override;
    void showUpdateError(const QString& message) override;

    // The offer's alert; its buttons map to choices in this order.
    Alert offer(const UpdateItem& item, bool canInstall) const;
    static QList<Choice> offerChoices(bool canInstall);

private:
    QString runningVersion_;
    AlertRunner runAlert_;
};
