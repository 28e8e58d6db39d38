#pragma once

#include "Systemd.h"

#include <QHash>
#include <QStringList>

// Stands in for systemd in tests: unit-file states set by the test, every change recorded as
// "enable <path>" or "disable <unit>". Enabling sets the unit's state to "enabled"; disabling forgets it.
class SystemdDouble : public Systemd {
public:
    std::optional<QString> unitFileState(const QString& unitName) override;
    QCoro::Task<> enableUnitFile(const QString& unitFilePath) override;
    QCoro::Task<> disableUnit(const QString& unitName) override;

    // nullopt: no such unit.
    void setUnitFileState(const QString& unitName, const std::optional<QString>& state);
    // Makes the manager unreachable, so every call throws.
    void setUnreachable(bool unreachable) { unreachable_ = unreachable; }
    void setEnableFails(bool fails) { enableFails_ = fails; }
    void setDisableFails(bool fails) { disableFails_ = fails; }
    // The state a unit takes when it is enabled; "enabled" unless changed.
    void setStateAfterEnable(const QString& state) { stateAfterEnable_ = state; }

    QStringList calls() const { return calls_; }

private:
    void failIfUnreachable() const;

    QHash<QString, QString> states_;
    QString stateAfterEnable_ = QStringLiteral("enabled");
    QStringList calls_;
    bool unreachable_ = false;
    bool enableFails_ = false;
    bool disableFails_ = false;
};
