#include "SnapshotManager.h"

#include "AppLogger.h"
#include "DesktopPicture.h"
#include "DesktopPictureSetter.h"
#include "FileError.h"
#include "SaveFileCommit.h"
#include "SimpleError.h"
#include "URL.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUrl>
#include <cerrno>
#include <filesystem>

namespace {

const QRegularExpression& snapshotName()
{
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})-"
                       "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$"));
    return pattern;
}

QString upperCase(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

// Removes a file or folder with everything in it; throws FileError.
void removeItem(const QString& path)
{
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), error);
    if (error) {
        throw FileError(FileError::Operation::remove, path, error.value());
    }
}

} // namespace

SnapshotManager& SnapshotManager::shared()
{
    static SnapshotManager* const manager =
        new SnapshotManager(Bundle::main(), DesktopPictureSetter::session());
    return *manager;
}

SnapshotManager::SnapshotManager(const Bundle& bundle, DesktopPictureSetter& setter, QObject* parent)
    : QObject(parent), setter_(setter)
{
    // Saves run one at a time, in the order asked, below the players' priority.
    pool_.setMaxThreadCount(1);
    pool_.setThreadPriority(QThread::LowPriority);
    snapshotsDir_ = setupSnapshotsDirectory(bundle);
}

SnapshotManager::~SnapshotManager()
{
    pool_.waitForDone();
}

std::optional<QString> SnapshotManager::setupSnapshotsDirectory(const Bundle& bundle)
{
    try {
        const QString folder = URL::applicationSupportFolder(bundle, QStringLiteral("Snapshots"));
        const QFileInfoList items = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Time);
        QSet<QUuid> kept;
        for (const QFileInfo& item : items) {
            const QRegularExpressionMatch match = snapshotName().match(item.fileName());
            const QUuid screen = match.hasMatch() ? QUuid::fromString(match.captured(1)) : QUuid();
            if (item.isFile() && !item.isSymLink() && !screen.isNull() && !kept.contains(screen)) {
                kept.insert(screen);
                continue;
            }
            removeItem(item.absoluteFilePath());
        }
        return folder;
    } catch (const Error& error) {
        AppLogger::warning(QStringLiteral("Error setting up snapshot directory: ") +
                           error.localizedDescription());
        return std::nullopt;
    }
}

void SnapshotManager::applySnapshot(const QImage& image, const ScreenInfo& screen)
{
    AppLogger::info(QStringLiteral("Applying snapshot for screen ") + screen.name);
    if (!screen.uuid) {
        throw SimpleError(QStringLiteral("Screen %1 missing id").arg(screen.name));
    }
    const QUuid uuid = *screen.uuid;
    pool_.start([this, image, uuid, screen] {
        QString file;
        try {
            file = saveSnapshot(image, uuid);
        } catch (const Error& error) {
            AppLogger::warning(QStringLiteral("Failed to save snapshot: ") + error.localizedDescription());
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, file, screen] { applyWallpaper(file, screen); }, Qt::QueuedConnection);
    });
}

QString SnapshotManager::saveSnapshot(const QImage& image, const QUuid& screenUUID) const
{
    if (!snapshotsDir_) {
        throw SimpleError(QStringLiteral("Snapshot directory not initialized"));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !QImageWriter(&buffer, "png").write(image)) {
        throw SimpleError(QStringLiteral("Failed to convert CGImage to PNG data"));
    }
    const QString name =
        upperCase(screenUUID) + QLatin1Char('-') + upperCase(QUuid::createUuid()) + QStringLiteral(".png");
    const QString path = *snapshotsDir_ + QLatin1Char('/') + name;
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !commitSaveFile(file)) {
        throw FileError(FileError::Operation::write, path, errno != 0 ? errno : EIO);
    }
    AppLogger::info(QStringLiteral("Saved snapshot ") + name);
    return path;
}

void SnapshotManager::applyWallpaper(const QString& imageFile, const ScreenInfo& screen)
{
    AppLogger::info(QStringLiteral("Setting Desktop Picture to %1 for %2")
                        .arg(QUrl::fromLocalFile(imageFile).toString(), screen.name));
    try {
        setter_.setDesktopImageURL(imageFile, DesktopPicture::desktopScreen(screen));
    } catch (const Error& error) {
        AppLogger::warning(QStringLiteral("Error setting desktop picture: ") + error.localizedDescription());
        return;
    }
    if (!screen.uuid || !snapshotsDir_) {
        return;
    }
    // The new picture is in place: the screen's earlier snapshots (the one shown before, and any
    // whose setting failed) can go.
    const QString prefix = upperCase(*screen.uuid) + QLatin1Char('-');
    for (const QString& name : QDir(*snapshotsDir_).entryList(QDir::Files | QDir::Hidden)) {
        const QString path = *snapshotsDir_ + QLatin1Char('/') + name;
        if (name.startsWith(prefix) && snapshotName().match(name).hasMatch() && path != imageFile) {
            QFile::remove(path);
        }
    }
}
