#pragma once

#include <QUrl>

namespace WorkspaceExtensions {

// Shows an existing local file selected in the file manager (org.freedesktop.FileManager1 on the session
// bus), else opens its folder; whether it was handed over.
bool revealInFinder(const QUrl& url);

} // namespace WorkspaceExtensions
