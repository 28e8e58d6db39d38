#pragma once

#include <QByteArray>

// Ed25519 signatures over raw 32-byte keys (OpenSSL).
class Ed25519 {
public:
    static constexpr int keySize = 32;
    static constexpr int signatureSize = 64;

    // False for a key or signature of the wrong size and for any signature that does not verify.
    static bool verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);
    // Throws UpdateError for a private key of the wrong size.
    static QByteArray sign(const QByteArray& privateKey, const QByteArray& message);
    static QByteArray publicKey(const QByteArray& privateKey);
    static QByteArray generatePrivateKey();
};
