#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// What the daemon registration needs of systemd's manager.
class Systemd {
public:
    virtual ~Systemd() = default;

    // The unit file's enablement state ("enabled", "linked", "disabled", "masked", …); nothing when
    // systemd knows no such unit. Throws ServiceError when the manager cannot be asked.
    virtual std::optional<QString> unitFileState(const QString& unitName) = 0;
    // Links the unit file at `unitFilePath` into the system, enables and starts it.
    virtual QCoro::Task<> enableUnitFile(const QString& unitFilePath) = 0;
    // Stops and disables the unit and removes its link.
    virtual QCoro::Task<> disableUnit(const QString& unitName) = 0;

    // The system manager over D-Bus; changes go through "pkexec systemctl" unless we are root.
    static Systemd& system();
};
