#include "NewDiscoverThumbnailIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

QHash<QString, QString> NewDiscoverThumbnailIndex::scan(const QString& dataHome)
{
    static const QSet<QString> extensions{QStringLiteral("heic"), QStringLiteral("jpg"),
                                          QStringLiteral("jpeg"), QStringLiteral("png"),
                                          QStringLiteral("webp")};
    const QDir home(dataHome);
    const QStringList folders{QStringLiteral("Vistrel/Catalog"), QStringLiteral("Vistrel/Library/Thumbnails"),
                              QStringLiteral("Vistrel-debug/Catalog"),
                              QStringLiteral("Vistrel-debug/Library/Thumbnails")};
    QHash<QString, QString> index;
    for (const QString& folder : folders) {
        // Files only: subfolders are still descended (without following symlinked ones), and a FIFO or
        // device named like a picture never gets in.
        QDirIterator entries(home.filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QFileInfo entry(entries.next());
            if (!entry.isFile() || !extensions.contains(entry.suffix().toLower())) {
                continue;
            }
            const QString key = entry.completeBaseName();
            if (key.isEmpty() || key.endsWith(QLatin1String("-large")) || index.contains(key)) {
                continue;
            }
            index.insert(key, entry.filePath());
        }
    }
    return index;
}

const QHash<QString, QString>& NewDiscoverThumbnailIndex::shared()
{
    static const QHash<QString, QString> index =
        scan(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return index;
}
