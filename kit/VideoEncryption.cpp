#include "VideoEncryption.h"

#include "FileError.h"
#include "SaveFileCommit.h"
#include "VideoEncryptionError.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int keyLength = 32;
constexpr int derivationRounds = 100000;
constexpr qint64 copyChunk = 1 << 20;

// The salt is a parameter of the scrambled file format, the same in every program that scrambles or
// unscrambles; it is not a secret. It is kept as pieces and masks and assembled on first use.
constexpr const char* saltPieces[] = {"7a1d5040", "25585190", "45ad0e27", "733cafc0",
                                      "771fd4cf", "b14a0d7d", "b9964dfe", "1b098ff2"};
constexpr quint8 saltMask = 0x3d;
constexpr quint8 saltSecondMask = 0x7f;

const QByteArray& salt()
{
    static const QByteArray value = [] {
        QByteArray hex;
        for (const char* piece : saltPieces) {
            hex += piece;
        }
        QByteArray bytes;
        for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
            bool ok = false;
            const int byte = hex.mid(i, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(char(quint8(byte) ^ saltMask));
            }
        }
        for (char& byte : bytes) {
            byte = char(quint8(byte) ^ saltSecondMask);
        }
        return bytes;
    }();
    return value;
}

[[noreturn]] void fail(FileError::Operation operation, const QString& path, int errorNumber)
{
    throw FileError(operation, path, errorNumber != 0 ? errorNumber : EIO);
}

class Descriptor {
public:
    Descriptor(const QString& path, int flags)
        : path_(path), fd_(::open(path.toLocal8Bit().constData(), flags))
    {
        if (fd_ < 0) {
            fail(FileError::Operation::read, path_, errno);
        }
    }
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    qint64 size() const
    {
        struct stat status {};
        if (::fstat(fd_, &status) != 0) {
            fail(FileError::Operation::read, path_, errno);
        }
        return status.st_size;
    }

    // Reads up to `length` bytes at `offset`; fewer only at the end of the file.
    qint64 read(char* data, qint64 length, qint64 offset) const
    {
        qint64 done = 0;
        while (done < length) {
            const ssize_t n = ::pread(fd_, data + done, size_t(length - done), off_t(offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                fail(FileError::Operation::read, path_, errno);
            }
            if (n == 0) {
                break;
            }
            done += n;
        }
        return done;
    }

    void write(const char* data, qint64 length, qint64 offset) const
    {
        qint64 done = 0;
        while (done < length) {
            const ssize_t n = ::pwrite(fd_, data + done, size_t(length - done), off_t(offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                fail(FileError::Operation::write, path_, errno);
            }
            done += n;
        }
    }

    void sync() const
    {
        if (::fsync(fd_) != 0) {
            fail(FileError::Operation::write, path_, errno);
        }
    }

private:
    QString path_;
    int fd_;
};

class Sha256 {
public:
    Sha256() : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free)
    {
        if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
            throw VideoEncryptionError(VideoEncryptionError::Case::encryptionFailed);
        }
    }
    void update(const char* data, qint64 length) { EVP_DigestUpdate(context_.get(), data, size_t(length)); }
    QString hex()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_.get(), digest, &length);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
};

void requireKey(const QByteArray& key)
{
    if (key.isEmpty()) {
        throw VideoEncryptionError(VideoEncryptionError::Case::encryptionFailed);
    }
}

// Reads the scrambled region of a file that is long enough to have one, and transforms it.
QByteArray transformedHeader(const Descriptor& file, const QByteArray& key)
{
    if (file.size() < VideoEncryption::scrambledLength) {
        throw VideoEncryptionError(VideoEncryptionError::Case::fileTooSmall);
    }
    QByteArray header(VideoEncryption::scrambledLength, Qt::Uninitialized);
    file.read(header.data(), header.size(), 0);
    for (qsizetype i = 0; i < header.size(); ++i) {
        header[i] = char(header[i] ^ key[i % key.size()]);
    }
    return header;
}

// The copy form; with `expectedChecksum`, the result is only kept when it is the file it names.
void transformCopy(const QString& source, const QString& destination, const QByteArray& key,
                   const QString* expectedChecksum)
{
    requireKey(key);
    const Descriptor input(source, O_RDONLY | O_CLOEXEC);
    const QByteArray header = transformedHeader(input, key);
    std::unique_ptr<Sha256> hash = expectedChecksum ? std::make_unique<Sha256>() : nullptr;

    QSaveFile output(destination);
    errno = 0;
    if (!output.open(QIODevice::WriteOnly)) {
        fail(FileError::Operation::write, destination, errno);
    }
    QByteArray chunk = header;
    qint64 offset = 0;
    while (!chunk.isEmpty()) {
        if (hash) {
            hash->update(chunk.constData(), chunk.size());
        }
        errno = 0;
        if (output.write(chunk) != chunk.size()) {
            fail(FileError::Operation::write, destination, errno);
        }
        offset += chunk.size();
        chunk.resize(copyChunk);
        chunk.resize(input.read(chunk.data(), copyChunk, offset));
    }
    if (hash && hash->hex() != *expectedChecksum) {
        output.cancelWriting();
        throw VideoEncryptionError(VideoEncryptionError::Case::checksumMismatch);
    }
    errno = 0;
    if (!commitSaveFile(output)) {
        fail(FileError::Operation::write, destination, errno);
    }
}

} // namespace

void VideoEncryption::encryptFile(const QString& path, const QString& checksum)
{
    transformFile(path, deriveKey(checksum));
}

void VideoEncryption::decryptFile(const QString& source, const QString& destination, const QString& checksum)
{
    transformCopy(source, destination, deriveKey(checksum), &checksum);
}

QByteArray VideoEncryption::deriveKey(const QString& checksum)
{
    const QByteArray password = checksum.toUtf8();
    const QByteArray& saltBytes = salt();
    QByteArray key(keyLength, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(saltBytes.constData()),
                          int(saltBytes.size()), derivationRounds, EVP_sha256(), keyLength,
                          reinterpret_cast<unsigned char*>(key.data())) != 1) {
        throw VideoEncryptionError(VideoEncryptionError::Case::keyDerivationFailed);
    }
    return key;
}

void VideoEncryption::transformFile(const QString& path, const QByteArray& key)
{
    requireKey(key);
    const Descriptor file(path, O_RDWR | O_CLOEXEC);
    const QByteArray header = transformedHeader(file, key);
    file.write(header.constData(), header.size(), 0);
    file.sync();
}

void VideoEncryption::transformFile(const QString& source, const QString& destination, const QByteArray& key)
{
    transformCopy(source, destination, key, nullptr);
}

bool VideoEncryption::isScrambled(const QString& formatVersion)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    // Leading, doubled and trailing dots do not count: ".3" is version 3.
    const QStringList pieces = formatVersion.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QString first = pieces.isEmpty() ? QString() : pieces.first();
    bool ok = false;
    const qlonglong version = integer.match(first).hasMatch() ? first.toLongLong(&ok) : 0;
    return ok && version >= 3;
}
