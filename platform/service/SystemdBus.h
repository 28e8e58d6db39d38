#pragma once

#include "Systemd.h"

#include <QStringList>

// systemd's manager on the system bus ("org.freedesktop.systemd1"). Changes need administrator
// rights, so they run systemctl through pkexec with an argument list, never a shell.
class SystemdBus : public Systemd {
public:
    std::optional<QString> unitFileState(const QString& unitName) override;
    QCoro::Task<> enableUnitFile(const QString& unitFilePath) override;
    QCoro::Task<> disableUnit(const QString& unitName) override;

    // The program and arguments that run `systemctl <arguments>` with the rights it needs.
    static QStringList systemctlCommand(const QStringList& arguments, bool runningAsRoot);

private:
    QCoro::Task<> systemctl(QStringList arguments);
};
