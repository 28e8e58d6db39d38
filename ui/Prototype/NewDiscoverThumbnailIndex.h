#pragma once

#include <QHash>
#include <QString>

// Pictures the sample cards can show, found among the catalog media and library thumbnails on this
// machine: base name → file path, the first file of a name winning (catalog folders first).
class NewDiscoverThumbnailIndex {
public:
    // Scans Vistrel/Catalog, Vistrel/Library/Thumbnails and the same two under Vistrel-debug, in that order,
    // below `dataHome`. Regular files only (a symlink when it resolves to one); hidden entries skipped,
    // symlinked folders not followed; "-large" variants left out.
    static QHash<QString, QString> scan(const QString& dataHome);

    // The index of $XDG_DATA_HOME, scanned on first use.
    static const QHash<QString, QString>& shared();
};
