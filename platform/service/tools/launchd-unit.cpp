// Writes the systemd unit for a launch daemon property list: launchd-unit PLIST BUNDLE OUTPUT
#include "LaunchDaemonDescription.h"
#include "SaveFileCommit.h"
#include "ServiceError.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <cstdio>

// Exits with 2 for a wrong argument count, 1 when the description or the output fails, and 0 once
// the unit is written.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The program name counts too: three arguments give a size of four.
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: launchd-unit PLIST BUNDLE OUTPUT\n");
        return 2;
    }
    try {
        const auto description = LaunchDaemonDescription::fromFile(arguments[1], arguments[2]);
        // Called for its exception alone: a list without exactly one service stops here, before
        // the output is opened.
        description.machServiceName();
        QSaveFile out(arguments[3]);
        // QSaveFile replaces the target at commit, so a failed open or write leaves an earlier
        // output file as it was.
        if (!out.open(QIODevice::WriteOnly) || out.write(description.systemdUnit().toUtf8()) < 0 ||
            !commitSaveFile(out)) {
            std::fprintf(stderr, "launchd-unit: cannot write %s: %s\n", qPrintable(arguments[3]),
                         qPrintable(out.errorString()));
            return 1;
        }
    } catch (const ServiceError& error) {
        std::fprintf(stderr, "launchd-unit: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    return 0;
}
