#include "CloudAssetStore.h"

#include "CloudError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUuid>
#include <cstdio>
#include <memory>
#include <mutex>
#include <openssl/evp.h>

namespace {

constexpr qint64 chunkSize = 1 << 20;

// Copies `source` to `target`, when given, and returns the SHA-256 of what was read, in hexadecimal.
QString copyHashing(QFile& source, QFile* target)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw CloudError(CloudError::Code::internalError, QStringLiteral("SHA-256 is not available"));
    }
    // No larger than the file: a megabyte allocated for each small thumbnail costs more than its copy.
    QByteArray buffer(qBound<qint64>(4096, source.size(), chunkSize), Qt::Uninitialized);
    for (;;) {
        const qint64 count = source.read(buffer.data(), buffer.size());
        if (count < 0) {
            throw CloudError(
                CloudError::Code::internalError,
                QStringLiteral("Cannot read %1: %2").arg(source.fileName(), source.errorString()));
        }
        if (count == 0) {
            break;
        }
        EVP_DigestUpdate(context.get(), buffer.constData(), size_t(count));
        if (target && target->write(buffer.constData(), count) != count) {
            throw CloudError(
                CloudError::Code::quotaExceeded,
                QStringLiteral("Cannot write %1: %2").arg(target->fileName(), target->errorString()));
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    if (target && !target->flush()) {
        throw CloudError(CloudError::Code::quotaExceeded,
                         QStringLiteral("Cannot write %1: %2").arg(target->fileName(), target->errorString()));
    }
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

bool isDigest(const QString& digest)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    return pattern.match(digest).hasMatch();
}

} // namespace

CloudAssetStore::CloudAssetStore(QString folder) : folder_(std::move(folder))
{
    QDir().mkpath(folder_);
}

QString CloudAssetStore::storedPath(const QString& digest) const
{
    return QDir(folder_).filePath(digest);
}

namespace {

void openAssetFile(const CloudAsset& asset, QFile& source)
{
    const QString path = asset.localPath();
    source.setFileName(path);
    if (path.isEmpty() || !source.open(QIODevice::ReadOnly)) {
        throw CloudError(CloudError::Code::assetFileNotFound,
                         QStringLiteral("The asset file %1 cannot be read").arg(path));
    }
}

} // namespace

QString CloudAssetStore::digestOf(const CloudAsset& asset) const
{
    QFile source;
    openAssetFile(asset, source);
    return copyHashing(source, nullptr);
}

QString CloudAssetStore::importAsset(const CloudAsset& asset) const
{
    QFile source;
    openAssetFile(asset, source);
    QTemporaryFile target(QDir(folder_).filePath(QStringLiteral("incoming-XXXXXX")));
    if (!target.open()) {
        throw CloudError(CloudError::Code::internalError,
                         QStringLiteral("Cannot create a file in %1: %2").arg(folder_, target.errorString()));
    }
    const QString digest = copyHashing(source, &target);
    target.close();
    // Renaming over an existing file of the same name also repairs a damaged copy.
    if (std::rename(QFile::encodeName(target.fileName()).constData(),
                    QFile::encodeName(storedPath(digest)).constData()) != 0) {
        throw CloudError(CloudError::Code::internalError,
                         QStringLiteral("Cannot store the asset %1").arg(digest));
    }
    target.setAutoRemove(false);
    return digest;
}

CloudAsset CloudAssetStore::exportAsset(const QString& digest, const QString& suffix,
                                        const QString& folder) const
{
    QFile source(storedPath(digest));
    if (!isDigest(digest) || !source.open(QIODevice::ReadOnly)) {
        throw CloudError(CloudError::Code::assetNotAvailable,
                         QStringLiteral("The stored asset %1 is missing").arg(digest));
    }
    QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!suffix.isEmpty()) {
        name += QLatin1Char('.') + suffix;
    }
    QFile target(QDir(folder.isEmpty() ? temporaryFolder() : folder).filePath(name));
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw CloudError(CloudError::Code::internalError,
                         QStringLiteral("Cannot create %1: %2").arg(target.fileName(), target.errorString()));
    }
    QString actual;
    try {
        actual = copyHashing(source, &target);
    } catch (...) {
        target.remove();
        throw;
    }
    target.close();
    if (actual != digest) {
        target.remove();
        throw CloudError(
            CloudError::Code::assetFileModified,
            QStringLiteral("The stored asset %1 is damaged: its contents do not match").arg(digest));
    }
    return CloudAsset::fromLocalFile(target.fileName());
}

QString CloudAssetStore::temporaryFolder()
{
    static std::mutex mutex;
    static std::unique_ptr<QTemporaryDir> folder;
    const std::lock_guard lock(mutex);
    // Made again when the temporary location moved or the folder was removed under us.
    if (!folder || !folder->path().startsWith(QDir::tempPath() + QLatin1Char('/')) ||
        !QDir(folder->path()).exists()) {
        folder = std::make_unique<QTemporaryDir>(
            QDir(QDir::tempPath())
                .filePath(QStringLiteral("vistrel-cloud-%1-XXXXXX").arg(QCoreApplication::applicationPid())));
        if (!folder->isValid()) {
            throw CloudError(
                CloudError::Code::internalError,
                QStringLiteral("Cannot create a temporary folder: %1").arg(folder->errorString()));
        }
    }
    return folder->path();
}
