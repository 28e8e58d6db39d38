#pragma once

#include "SystemProcesses.h"

// Reads /proc: a process matches when it belongs to the current user, is not a zombie, and the last
// component of its first argument (or, without arguments, its command name) equals the name.
class ProcSystemProcesses : public SystemProcesses {
public:
    explicit ProcSystemProcesses(QString procRoot = QStringLiteral("/proc"));

    QSet<qint32> processIdentifiers(const QString& name) override;
    SignalOutcome signalProcesses(const QString& name, int signalNumber,
                                  const QSet<qint32>& only = {}) override;

private:
    bool matches(qint32 pid, const QString& name) const;

    QString procRoot_;
};
