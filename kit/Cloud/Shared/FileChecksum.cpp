/*
 * Computes a file's SHA-256 with OpenSSL as 64 lower-case hex digits, or nullopt on failure.
 * sha256() opens the path and turns a RegularFileError into nullopt; sha256Of() lets that error
 * through to its caller.
 */
#include "FileChecksum.h"

#include "RegularFile.h"
#include "RegularFileError.h"

#include <limits>
#include <memory>
#include <openssl/evp.h>

std::optional<QString> FileChecksum::sha256(const QString& path)
{
    try {
        RegularFile file(path, std::numeric_limits<qint64>::max());
        return sha256Of(file);
    } catch (const RegularFileError&) {
        return std::nullopt;
    }
}

std::optional<QString> FileChecksum::sha256Of(RegularFile& file)
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    // Reads up to 1 MiB at a time, so memory use does not grow with the video; a read of 0 bytes
    // ends the loop.
    while (const qint64 read = file.read(chunk.data(), chunk.size())) {
        EVP_DigestUpdate(context.get(), chunk.constData(), size_t(read));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        return std::nullopt;
    }
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}
