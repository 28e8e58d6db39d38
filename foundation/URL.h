#pragma once

#include "Bundle.h"

#include <QString>
#include <QUrl>
#include <optional>

// File helpers over absolute paths. A program's application-support folder is
// $XDG_DATA_HOME/<bundle name>/; every folder these helpers create gets mode 0700.
// Nothing is cached: each call reads the bundle and the file system afresh.
namespace URL {

// $XDG_DATA_HOME, created when missing. Throws FileError.
QString userApplicationSupportDirectory();

// The program's folder plus `appending`; creates nothing below the user's folder.
// Throws FileError, or AppSupportError::missingDir when the bundle has no usable "CFBundleName".
QString applicationSupportURL(const std::optional<QString>& appending = std::nullopt);
QString applicationSupportURL(const Bundle& bundle, const std::optional<QString>& appending = std::nullopt);

// The same folder, existing on return. Every failure is AppSupportError::unableToCreateAppSupportDir.
QString applicationSupportDirectory(const std::optional<QString>& appending = std::nullopt);
QString applicationSupportDirectory(const Bundle& bundle,
                                    const std::optional<QString>& appending = std::nullopt);

// The folder `named` inside the program's folder, existing on return. A missing bundle name is
// AppSupportError::missingDir; anything else AppSupportError::unableToCreateAppSupportDir.
QString applicationSupportFolder(const QString& named);
QString applicationSupportFolder(const Bundle& bundle, const QString& named);

// A path in the temporary folder whose last component is a new upper-case UUID; nothing is created.
QString uniqueTemporaryURL(const std::optional<QString>& folder = std::nullopt);
// The temporary folder ($TMPDIR), or `folder` inside it.
QString temporaryDirectoryURL(const std::optional<QString>& folder = std::nullopt);

bool fileExists(const QString& path);
// Creates the folder and its parents when nothing is there; an existing item that is not a folder is
// an error ("Not a directory"). Throws FileError.
void createDirectoryIfNeeded(const QString& path);
// Puts a copy of `source` (file, folder or link) at `destination`, replacing what is there. The copy is
// made beside the destination and then moved into place, so a failure leaves both untouched.
// Throws FileError.
void copyItemReplacing(const QString& destination, const QString& source);
// Removes every item inside `folder`, hidden ones too, stopping at the first failure. Throws FileError.
void removeDirectoryContents(const QString& folder);
// Throws FileError.
void removeItemIfExists(const QString& path);
QString fileNameWithoutExtension(const QString& path);
// Whether an existing file's media type is an image or a video.
bool isImageOrVideo(const QString& path);
// Whether the scheme is exactly "http", "https" or "ftp".
bool isNetworkURL(const QUrl& url);

} // namespace URL
