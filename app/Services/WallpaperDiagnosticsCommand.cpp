/*
 * Collects the wallpaper diagnostics, writes the zip to the given path and reports by exit status:
 * 0 with the file's path on standard output, or 1 with the reason on standard error.
 */
#include "WallpaperDiagnosticsCommand.h"

#include "Error.h"
#include "TaskWaiter.h"

#include <QFileInfo>
#include <cstdio>

int WallpaperDiagnosticsCommand::run(const QString& outputPath,
                                     const WallpaperDiagnosticsCollector::Environment& environment)
{
    try {
        const FeedbackUploadAttachment attachment =
            TaskWaiter::wait(WallpaperDiagnosticsCollector::collectAttachment(environment));
        // A relative path is resolved against the current directory, so the printed path is valid
        // from any folder.
        const QString path = QFileInfo(outputPath).absoluteFilePath();
        WallpaperDiagnosticsCollector::writeAtomically(path, attachment.data);
        std::fputs(qPrintable(path + QLatin1Char('\n')), stdout);
        std::fflush(stdout);
        return 0;
    } catch (const Error& error) {
        std::fputs(qPrintable(QStringLiteral("Unable to collect wallpaper diagnostics: ") +
                              error.localizedDescription() + QLatin1Char('\n')),
                   stderr);
        return 1;
    }
}
