#pragma once

#include "AppService.h"

#include <QString>

// The application's login item: an XDG autostart entry "<identifier>.desktop" in
// $XDG_CONFIG_HOME/autostart that starts the executable when the user logs in.
class AutostartLoginItem : public AppService {
public:
    AutostartLoginItem(QString identifier, QString name, QString executablePath);

    // Enabled while the entry exists and is not hidden; not registered otherwise.
    ServiceStatus status() override;
    // Writes the entry whole (temporary file, then renamed); throws ServiceError.
    QCoro::Task<> registerService() override;
    // Removes the entry; a missing entry is no error.
    QCoro::Task<> unregister() override;

    QString entryPath() const;
    QString entryText() const;

private:
    QString identifier_;
    QString name_;
    QString executablePath_;
};
