#pragma once

class QSaveFile;

// Commits a QSaveFile only when everything written reached the disk. Qt 6.4's commit() reports success
// and renames a short file into place when the buffered tail fails to write (a full disk, a size
// limit); the tail is flushed first here, and on failure errorString() keeps the cause, the temporary
// file goes with the QSaveFile and the old file stays as it was.
bool commitSaveFile(QSaveFile& file);
