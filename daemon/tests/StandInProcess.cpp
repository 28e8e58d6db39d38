#include "StandInProcess.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <unistd.h>

StandInProcess::StandInProcess(const QString& folder, const QString& name, std::optional<uid_t> user)
{
    QDir().mkpath(folder);
    const QString program = folder + "/" + name;
    if (!QFile::exists(program)) {
        QFile::copy(QStandardPaths::findExecutable("sleep"), program);
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner |
                                           QFileDevice::ExeGroup | QFileDevice::ExeOther |
                                           QFileDevice::ReadOther);
    }
    if (user) {
        const uid_t uid = *user;
        process_.setChildProcessModifier([uid] {
            if (::setgid(uid) != 0 || ::setuid(uid) != 0) {
                ::_exit(127);
            }
        });
    }
    process_.start(program, {"300"});
    process_.waitForStarted(10000);
}

StandInProcess::~StandInProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

bool StandInProcess::endsWithin(int milliseconds)
{
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(milliseconds);
}
