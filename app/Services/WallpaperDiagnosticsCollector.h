#pragma once

#include "AerialStorePaths.h"
#include "DiagnosticRoot.h"
#include "FeedbackUploadAttachment.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

class Preferences;
class QScreen;
class RunningApplicationSource;
struct RunningApplication;

// Builds the wallpaper diagnostics archive that a problem report carries: a JSON snapshot of the
// application, the system, the shared wallpaper settings, the screens and the wallpaper processes with
// the analyses of every system wallpaper folder, plus raw copies of each folder's manifest and store
// and an XML form of the store. It reads the system's wallpaper files and never changes them; each call
// works in a private folder of its own that is removed before it returns.
class WallpaperDiagnosticsCollector {
public:
    WallpaperDiagnosticsCollector() = delete;

    // Where the collection reads and what it runs; tests replace every part.
    struct Environment {
        QString systemRoot = AerialStorePaths::defaultSystemRoot();
        // The shared suite; SharedSettings::suite() when none is given.
        Preferences* suite = nullptr;
        std::shared_ptr<RunningApplicationSource> processes;
        QString archiverPath = QStringLiteral("/usr/bin/zip");
        int archiverTimeoutMilliseconds = 60'000;
        QString temporaryFolder;
    };

    static constexpr qint64 maximumArchiveSize = 8'000'000;
    static inline const QString archiveName = QStringLiteral("wallpaper-diagnostics.zip");
    static inline const QString payloadName = QStringLiteral("wallpaper-diagnostics");

    // The archive for the feedback board, or nothing (with a warning in the log) when it cannot be made
    // or is larger than maximumArchiveSize. Screens and settings are read on the calling (main) thread;
    // the file work and the archiver run on a worker.
    static QCoro::Task<std::optional<FeedbackUploadAttachment>> makeFeedbackAttachment();
    static QCoro::Task<std::optional<FeedbackUploadAttachment>>
    makeFeedbackAttachment(const Environment& environment);
    // The same, throwing what went wrong; an archive that is too large is a WallpaperDiagnosticsError.
    static QCoro::Task<FeedbackUploadAttachment> collectAttachment(const Environment& environment);

    // "createdAt", "app", "system", "settings" and "screens": what must be read on the main thread.
    static QJsonObject documentHead(const Environment& environment);
    // Adds "runningWallpaperProcesses" and "wallpaperRoots" to `head`, writing the raw and parsed copies
    // into the payload folder. Throws when a folder, a copy or the XML form cannot be made.
    static QJsonObject collectDiagnostics(const QString& payloadPath, const QJsonObject& head,
                                          const Environment& environment);
    // Runs the archiver in the folder's parent, so that the archive's paths begin with the folder's name.
    static void zipDirectory(const QString& folderPath, const QString& zipPath,
                             const Environment& environment);
    // Copies a regular file of at most 8,000,000 bytes; returns what was done: "copied", "missing" or
    // "skipped: …" for a file of another kind or size, which is never read.
    static QString copyIfPresent(const QString& sourcePath, const QString& destinationPath);
    // Writes the store as an XML property list, by the same rules; a store that does not parse throws.
    static QString writeXMLPropertyList(const QString& sourcePath, const QString& destinationPath);

    static QJsonObject appFacts();
    static QJsonObject systemFacts(const AerialStorePaths& paths);
    static QJsonObject settingsFacts(const Preferences& suite);
    static QJsonArray screensFacts();
    static QJsonObject screenFacts(const QScreen& screen, bool isMain);
    static QJsonArray runningWallpaperProcesses(RunningApplicationSource& source);
    // Nothing when neither the application's name nor its bundle identifier mentions "wallpaper".
    static std::optional<QJsonObject> wallpaperProcessFacts(const RunningApplication& application);
    static QJsonObject rootFacts(const DiagnosticRoot& root, const QString& payloadPath);
    static void removeItemIgnoringErrors(const QString& path);
    // Writes under a temporary name beside the path and renames it into place, so a failed write leaves
    // nothing behind; throws FileError.
    static void writeAtomically(const QString& path, const QByteArray& data);

private:
    static FeedbackUploadAttachment buildArchive(const Environment& environment, const QJsonObject& head);
};
