#pragma once

#include "AerialJSONValue.h"
#include "DiagnosticRoot.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class AerialStorePaths;

// The uniform descriptions the wallpaper diagnostics give of folders, files, URLs and manifest assets.
// Every builder keeps no state and never throws: a value it cannot learn leaves its key out.
class WallpaperDiagnosticFacts {
public:
    WallpaperDiagnosticFacts() = delete;

    // Nothing larger is read, copied or re-encoded.
    static constexpr qint64 maximumFileSize = 8'000'000;

    // The examined wallpaper folders below the stores' system root: the user's home first, then
    // "/Users/<login name>" when that is another folder.
    static QList<DiagnosticRoot> diagnosticRoots(const AerialStorePaths& paths);
    static QList<DiagnosticRoot> diagnosticRoots(const QString& homeDirectory,
                                                 const QString& usersUsernameHome);

    static QJsonObject fileFacts(const QString& path);
    static QJsonObject urlFacts(const QString& raw);
    static QJsonObject manifestAssetFacts(const AerialJSONValue& asset);
    // Each string that occurs more than once, once, sorted.
    static QStringList duplicateValues(const QStringList& values);
    // A record whose video or preview file facts say "exists" false.
    static bool isMediaMissing(const QJsonObject& record);

    // The bytes of a regular file of at most maximumFileSize bytes, opened without following a final
    // symbolic link, so that a link planted in a store never brings another file into a report.
    // Throws FileError, or WallpaperDiagnosticsError for a file of another kind or size.
    static QByteArray readRegularFile(const QString& path);

    // The date in ISO 8601 internet form, UTC with a "Z" and whole seconds.
    static QString internetDateTime(const QDateTime& date);
    // The string member `key` of a JSON object; empty when it is missing or not a string.
    static QString stringMember(const AerialJSONValue& object, const QString& key);
};
