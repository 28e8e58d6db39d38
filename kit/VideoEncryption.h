#pragma once

#include <QByteArray>
#include <QString>

// Scrambling of vistrel video files: the first 64 KiB are combined by exclusive or with a key derived
// from the video's checksum (the lower-case hexadecimal SHA-256 of the plain file); the rest of the
// file and its length never change. The transform is its own inverse.
//
// Errors: VideoEncryptionError, or FileError when a file cannot be read or written.
class VideoEncryption {
public:
    VideoEncryption() = delete;

    // The bytes at offsets 0 … scrambledLength − 1 are transformed; shorter files are refused.
    static constexpr qint64 scrambledLength = 65536;

    // Scrambles the file at `path` in place with the key of `checksum`.
    static void encryptFile(const QString& path, const QString& checksum);
    // Unscrambles `source` into `destination` with the key of `checksum`, and checks that the result
    // is the file `checksum` names; otherwise nothing is written (checksumMismatch).
    static void decryptFile(const QString& source, const QString& destination, const QString& checksum);
    // The 32-byte key of a checksum text, taken exactly as given (not decoded, trimmed or case-folded).
    static QByteArray deriveKey(const QString& checksum);

    // Transforms the file at `path` in place: only its first 64 KiB are rewritten, then synced.
    static void transformFile(const QString& path, const QByteArray& key);
    // Transforms `source` into `destination` through a temporary file beside it that is renamed into
    // place; `source` is not changed, an existing destination is replaced.
    static void transformFile(const QString& source, const QString& destination, const QByteArray& key);

    // Whether videos of a format version are stored scrambled: its first dotted piece, read as an
    // integer, is 3 or more. Every reader of stored videos decides by this rule.
    static bool isScrambled(const QString& formatVersion);
};
