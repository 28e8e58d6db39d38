/*
 * Signs and verifies messages and makes keys with OpenSSL's EVP functions, taking and returning
 * keys and signatures as raw bytes. Verification answers false on every failure, while the other
 * operations throw UpdateError. OpenSSL objects sit in smart pointers with their own free
 * functions, so early returns and throws release them too.
 */
#include "Ed25519.h"

#include "UpdateError.h"

#include <memory>
#include <openssl/evp.h>

namespace {

using KeyPointer = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using ContextPointer = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Shared by signing and by deriving the public key. The result is never null: a wrong size or a
// refusal by OpenSSL throws instead.
KeyPointer privateKeyFrom(const QByteArray& privateKey)
{
    if (privateKey.size() != Ed25519::keySize) {
        throw UpdateError(QStringLiteral("An Ed25519 private key has 32 bytes."));
    }
    KeyPointer key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                     reinterpret_cast<const unsigned char*>(privateKey.constData()),
                                     size_t(privateKey.size())),
        &EVP_PKEY_free);
    if (!key) {
        throw UpdateError(QStringLiteral("The Ed25519 private key is not usable."));
    }
    return key;
}

} // namespace

bool Ed25519::verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature)
{
    // Malformed input counts as a failed verification, not as an error, so callers have one
    // outcome to handle.
    if (publicKey.size() != keySize || signature.size() != signatureSize) {
        return false;
    }
    KeyPointer key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                               reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                               size_t(publicKey.size())),
                   &EVP_PKEY_free);
    ContextPointer context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; OpenSSL requires null here.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    // The result is 1 for a match, 0 for a mismatch and may be negative on errors, so it is
    // compared with 1 and not used as a truth value.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            size_t(message.size())) == 1;
}

QByteArray Ed25519::sign(const QByteArray& privateKey, const QByteArray& message)
{
    const KeyPointer key = privateKeyFrom(privateKey);
    ContextPointer context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray signature(signatureSize, '\0');
    // Goes in as the room in the buffer and comes back as the number of bytes written.
    size_t length = size_t(signature.size());
    // The whole message is passed in one call, as OpenSSL offers no piecewise update for Ed25519.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       size_t(message.size())) != 1) {
        throw UpdateError(QStringLiteral("Signing failed."));
    }
    return signature;
}

QByteArray Ed25519::publicKey(const QByteArray& privateKey)
{
    const KeyPointer key = privateKeyFrom(privateKey);
    QByteArray raw(keySize, '\0');
    size_t length = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length) != 1) {
        throw UpdateError(QStringLiteral("The Ed25519 public key cannot be derived."));
    }
    return raw;
}

QByteArray Ed25519::generatePrivateKey()
{
    KeyPointer key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
    QByteArray raw(keySize, '\0');
    size_t length = size_t(raw.size());
    // The null check must come first, since the raw bytes are read from the key in the same
    // condition.
    if (!key ||
        EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length) != 1) {
        throw UpdateError(QStringLiteral("No Ed25519 key could be made."));
    }
    return raw;
}
