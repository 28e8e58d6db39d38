#include "FeedbackIdentity.h"

#include "URL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<QByteArray> readSecret(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    QByteArray secret(FeedbackIdentity::secretSize, '\0');
    const bool valid = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == secret.size() &&
                       ::read(fd, secret.data(), size_t(secret.size())) == secret.size();
    ::close(fd);
    return valid ? std::optional(secret) : std::nullopt;
}

// Writes the secret under a name of its own and links it into place, so no reader sees it half written.
bool createSecret(const QByteArray& path)
{
    QByteArray secret(FeedbackIdentity::secretSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(secret.data()), int(secret.size())) != 1) {
        return false;
    }
    const QByteArray temporary = path + '.' + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written =
        ::write(fd, secret.constData(), size_t(secret.size())) == secret.size() && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && (::link(temporary.constData(), path.constData()) == 0 || errno == EEXIST);
    ::unlink(temporary.constData());
    return linked;
}

} // namespace

QString FeedbackIdentity::secretPath()
{
    return URL::userApplicationSupportDirectory() + QStringLiteral("/Vistrel/feedback-identity.key");
}

std::optional<QByteArray> FeedbackIdentity::secret(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (const std::optional<QByteArray> existing = readSecret(encoded)) {
        return existing;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        return std::nullopt;
    }
    struct stat info {};
    if (::lstat(encoded.constData(), &info) == 0) {
        // Something that is not our secret stands there; it is left alone.
        return std::nullopt;
    }
    if (!createSecret(encoded)) {
        return std::nullopt;
    }
    return readSecret(encoded);
}

QString FeedbackIdentity::derivedId(const QString& hostId, const QByteArray& secret)
{
    const QByteArray message = hostId.toUtf8();
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.constData(), int(secret.size()),
         reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()), mac, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mac), int(length)).toHex());
}
