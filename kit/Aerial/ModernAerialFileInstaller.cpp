#include "ModernAerialFileInstaller.h"

#include "AerialError.h"
#include "AerialFileSystem.h"

#include <QFileInfo>
#include <cmath>

std::optional<ModernAerialFileInstaller::PreparedReplacement>
ModernAerialFileInstaller::prepareReplacement(const QUrl& source, const QUrl& destination,
                                              bool refreshModificationDate, const Clock& clock)
{
    const QString sourcePath = source.toLocalFile();
    const QString destinationPath = destination.toLocalFile();
    if (AerialFileSystem::exists(destinationPath) &&
        AerialFileSystem::contentsEqual(sourcePath, destinationPath)) {
        return std::nullopt;
    }
    const QString temporaryPath = AerialFileSystem::temporaryPathBeside(destinationPath);
    try {
        AerialFileSystem::copyFile(sourcePath, temporaryPath);
        const std::optional<qint64> size = AerialFileSystem::size(temporaryPath);
        if (!size || *size <= 0) {
            throw AerialError::invalidManifest(QStringLiteral("Prepared media file is empty: ") +
                                               QFileInfo(sourcePath).fileName());
        }
        if (refreshModificationDate) {
            const std::optional<QDateTime> old = AerialFileSystem::modificationDate(destinationPath);
            const double oldSeconds = old ? double(old->toMSecsSinceEpoch()) / 1000.0 : 0.0;
            const double now = double(clock.now().toMSecsSinceEpoch()) / 1000.0;
            const double newDate = std::max(std::floor(now), std::floor(oldSeconds) + 1.0);
            AerialFileSystem::setModificationDate(temporaryPath, qint64(newDate));
        }
    } catch (...) {
        if (AerialFileSystem::exists(temporaryPath)) {
            try {
                AerialFileSystem::remove(temporaryPath);
            } catch (const std::exception&) {
            }
        }
        throw;
    }
    return PreparedReplacement{QUrl::fromLocalFile(temporaryPath), destination};
}

void ModernAerialFileInstaller::discardTemporaryFiles(const QList<PreparedReplacement>& replacements)
{
    for (const PreparedReplacement& replacement : replacements) {
        const QString path = replacement.temporaryURL.toLocalFile();
        if (AerialFileSystem::exists(path)) {
            try {
                AerialFileSystem::remove(path);
            } catch (const std::exception&) {
            }
        }
    }
}
