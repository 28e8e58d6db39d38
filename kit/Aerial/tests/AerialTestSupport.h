#pragma once

#include "AerialFileSystem.h"
#include "AerialManager.h"
#include "ManifestFixtures.h"
#include "ManualClock.h"
#include "PropertyList.h"
#include "TaskWaiter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// A process table the test controls: named processes, which exit when signalled unless stubborn.
class FakeSystemProcesses : public SystemProcesses {
public:
    QSet<qint32> processIdentifiers(const QString& name) override { return running.value(name); }
    SignalOutcome signalProcesses(const QString& name, int signalNumber,
                                  const QSet<qint32>& only = {}) override
    {
        sent.append(QStringLiteral("%1:%2").arg(name).arg(signalNumber));
        SignalOutcome outcome;
        for (const qint32 pid : running.value(name)) {
            if (!only.isEmpty() && !only.contains(pid)) {
                continue;
            }
            ++outcome.signalled;
            if (!stubborn.contains(name)) {
                running[name].remove(pid);
                if (respawn.contains(name)) {
                    running[name].insert(nextPid++);
                }
            }
        }
        return outcome;
    }

    QMap<QString, QSet<qint32>> running;
    QSet<QString> stubborn;
    QSet<QString> respawn;
    QStringList sent;
    qint32 nextPid = 1000;
};

// Writes `contents` to `path`, creating its folder.
inline void writeBytes(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(contents);
    }
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A modern store laid out as the system leaves it: a store catalog, the installed extension with its
// catalog and executable, the aerial preference and the source marker, all naming `resourcePath`.
inline void writeModernSystemStore(const AerialStorePaths& paths, const QString& resourcePath)
{
    writeBytes(paths.modernManifestPath, ManifestFixtures::systemOnly());
    writeBytes(paths.extensionCatalogPath, ManifestFixtures::systemOnly());
    writeBytes(paths.extensionExecutablePath,
               QByteArray("\0\0https://updates.example", 25) + resourcePath.toUtf8() + QByteArray("\0\0", 2));
    writeBytes(paths.aerialPreferencesPath,
               PropertyList::toData(QVariantMap{{QStringLiteral("remoteResourceURL"),
                                                 QStringLiteral("https://updates.example") + resourcePath}},
                                    PropertyList::Format::binary));
    writeBytes(paths.modernManifestSourcePath, resourcePath.toUtf8() + "\n");
}

// Drives a task with a manual clock: each turn handles events, then moves the clock a little.
template <typename T> auto driven(QCoro::Task<T> task, ManualClock& clock)
{
    return TaskWaiter::wait(std::move(task), [&clock] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        clock.advance(50);
    });
}
