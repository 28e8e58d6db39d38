#include "WallpaperDiagnosticsCommand.h"

#include "FileError.h"
#include "TaskWaiter.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

int WallpaperDiagnosticsCommand::run(const QString& outputPath,
                                     const WallpaperDiagnosticsCollector::Environment& environment)
{
    try {
        const WallpaperDiagnosticsAttachment attachment =
            TaskWaiter::wait(WallpaperDiagnosticsCollector::collectAttachment(environment));
        const QString path = QFileInfo(outputPath).absoluteFilePath();
        writeArchive(path, attachment.data);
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

void WallpaperDiagnosticsCommand::writeArchive(const QString& outputPath, const QByteArray& data)
{
    QSaveFile file(outputPath);
    // No fallback to writing the file in place: a half-written archive must never remain.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileError(FileError::Operation::write, outputPath, file.errorString());
    }
    if (file.write(data) != data.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(FileError::Operation::write, outputPath, reason);
    }
}
