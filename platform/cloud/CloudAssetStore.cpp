#include "CloudAssetStore.h"

#include "CloudError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 chunkSize = 1 << 20;

// Fetched once: a digest started from EVP_sha256() looks the algorithm up again each time.
const EVP_MD* sha256()
{
    static const EVP_MD* const digest = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return digest;
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// Copies the file open as `source` to `target`, when it is not -1, and returns the SHA-256 of what was
// read, in hexadecimal. The names are for messages.
QString copyHashing(int source, const QString& sourceName, int target, const QString& targetName,
                    const std::function<void(qint64, qint64)>& onCopied = {})
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || !sha256() || EVP_DigestInit_ex(context.get(), sha256(), nullptr) != 1) {
        throw CloudError(CloudError::Code::internalError, QStringLiteral("SHA-256 is not available"));
    }
    struct stat status {};
    const qint64 size = ::fstat(source, &status) == 0 ? qint64(status.st_size) : chunkSize;
    // No larger than the file: a megabyte allocated for each small thumbnail costs more than its copy.
    QByteArray buffer(qBound<qint64>(4096, size, chunkSize), Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const ssize_t count = ::read(source, buffer.data(), size_t(buffer.size()));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw CloudError(CloudError::Code::internalError,
                             QStringLiteral("Cannot read %1: %2").arg(sourceName, qt_error_string(errno)));
        }
        if (count == 0) {
            break;
        }
        EVP_DigestUpdate(context.get(), buffer.constData(), size_t(count));
        for (ssize_t written = 0; target >= 0 && written < count;) {
            const ssize_t step = ::write(target, buffer.constData() + written, size_t(count - written));
            if (step < 0 && errno == EINTR) {
                continue;
            }
            if (step <= 0) {
                throw CloudError(
                    CloudError::Code::quotaExceeded,
                    QStringLiteral("Cannot write %1: %2").arg(targetName, qt_error_string(errno)));
            }
            written += step;
        }
        copied += count;
        if (onCopied) {
            onCopied(copied, size);
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

bool isDigest(const QString& digest)
{
    return digest.size() == 64 && std::all_of(digest.cbegin(), digest.cend(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                      (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

// A descriptor to read the file at `path`, or -1; a folder is refused, as QFile refuses it.
int openToRead(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (descriptor >= 0 && (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode))) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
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

int openAssetFile(const CloudAsset& asset)
{
    const QString path = asset.localPath();
    const int source = path.isEmpty() ? -1 : openToRead(path);
    if (source < 0) {
        throw CloudError(CloudError::Code::assetFileNotFound,
                         QStringLiteral("The asset file %1 cannot be read").arg(path));
    }
    return source;
}

} // namespace

QString CloudAssetStore::digestOf(const CloudAsset& asset) const
{
    const Descriptor source(openAssetFile(asset));
    return copyHashing(source.get(), asset.localPath(), -1, {});
}

QString CloudAssetStore::importAsset(const CloudAsset& asset) const
{
    const Descriptor source(openAssetFile(asset));
    QTemporaryFile target(QDir(folder_).filePath(QStringLiteral("incoming-XXXXXX")));
    if (!target.open()) {
        throw CloudError(CloudError::Code::internalError,
                         QStringLiteral("Cannot create a file in %1: %2").arg(folder_, target.errorString()));
    }
    const QString digest = copyHashing(source.get(), asset.localPath(), target.handle(), target.fileName());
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

CloudAsset CloudAssetStore::exportAsset(const QString& digest, const QString& suffix, const QString& folder,
                                        const std::function<void(qint64, qint64)>& onCopied) const
{
    const Descriptor source(isDigest(digest) ? openToRead(storedPath(digest)) : -1);
    if (source.get() < 0) {
        throw CloudError(CloudError::Code::assetNotAvailable,
                         QStringLiteral("The stored asset %1 is missing").arg(digest));
    }
    QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!suffix.isEmpty()) {
        name += QLatin1Char('.') + suffix;
    }
    const QString path = QDir(folder.isEmpty() ? temporaryFolder() : folder).filePath(name);
    const QByteArray encodedPath = QFile::encodeName(path);
    const Descriptor target(::open(encodedPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (target.get() < 0) {
        throw CloudError(CloudError::Code::internalError,
                         QStringLiteral("Cannot create %1: %2").arg(path, qt_error_string(errno)));
    }
    QString actual;
    try {
        actual = copyHashing(source.get(), storedPath(digest), target.get(), path, onCopied);
    } catch (...) {
        ::unlink(encodedPath.constData());
        throw;
    }
    if (actual != digest) {
        ::unlink(encodedPath.constData());
        throw CloudError(
            CloudError::Code::assetFileModified,
            QStringLiteral("The stored asset %1 is damaged: its contents do not match").arg(digest));
    }
    return CloudAsset::fromLocalFile(path);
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
