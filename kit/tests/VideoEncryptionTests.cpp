#include "FileError.h"
#include "Fixtures.h"
#include "TemporaryFolderTest.h"
#include "VideoEncryption.h"
#include "VideoEncryptionError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

using Case = VideoEncryptionError::Case;

class VideoEncryptionTest : public TemporaryFolderTest {
protected:
    // Bytes that differ from offset to offset, so a shifted or partial transform shows.
    static QByteArray pattern(qsizetype size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        quint32 state = 2463534242u;
        for (char& byte : bytes) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            byte = char(state);
        }
        return bytes;
    }

    static QByteArray read(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }

    static QString checksum(const QByteArray& bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

    static void expectError(const std::function<void()>& body, Case expected)
    {
        try {
            body();
            ADD_FAILURE() << "no error";
        } catch (const VideoEncryptionError& error) {
            EXPECT_EQ(error, VideoEncryptionError(expected)) << error.description().toStdString();
        }
    }
};

} // namespace

TEST_F(VideoEncryptionTest, ScrambleInPlaceThenUnscrambleACopyRestoresEveryByte)
{
    const QByteArray plain = pattern(300000);
    const QString sum = checksum(plain);
    const QString video = writeFile("video.mov", plain);

    VideoEncryption::encryptFile(video, sum);
    const QByteArray scrambled = read(video);
    ASSERT_EQ(scrambled.size(), plain.size());
    EXPECT_NE(scrambled.left(VideoEncryption::scrambledLength), plain.left(VideoEncryption::scrambledLength));
    EXPECT_EQ(scrambled.mid(VideoEncryption::scrambledLength), plain.mid(VideoEncryption::scrambledLength));

    VideoEncryption::decryptFile(video, path("playable.mov"), sum);
    EXPECT_EQ(read(path("playable.mov")), plain);
    EXPECT_EQ(read(video), scrambled); // the copy form leaves its source alone
}

TEST_F(VideoEncryptionTest, CombinesTheRegionWithTheKeyRepeatedEvery32Bytes)
{
    const QByteArray key = VideoEncryption::deriveKey(QStringLiteral("abc"));
    ASSERT_EQ(key.size(), 32);
    const QString zeros = writeFile("zeros.bin", QByteArray(VideoEncryption::scrambledLength + 100, '\0'));
    VideoEncryption::transformFile(zeros, key);
    const QByteArray result = read(zeros);
    EXPECT_EQ(result.left(VideoEncryption::scrambledLength),
              key.repeated(VideoEncryption::scrambledLength / 32));
    EXPECT_EQ(result.mid(VideoEncryption::scrambledLength), QByteArray(100, '\0'));
}

TEST_F(VideoEncryptionTest, KeepsTheSaltAndDerivationOfTheFileFormat)
{
    // Files scrambled by any earlier build must still open: the derivation may never change.
    const QString sum = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(VideoEncryption::deriveKey(sum).toHex(),
              QByteArray("f39c464199408bd35918cca20eb92cc51858fb589db84dc131fc0f34e7b29734"));
    EXPECT_EQ(VideoEncryption::deriveKey(sum), VideoEncryption::deriveKey(sum));
    // Taken as text: neither case-folded nor trimmed.
    EXPECT_NE(VideoEncryption::deriveKey(sum.toUpper()), VideoEncryption::deriveKey(sum));
    EXPECT_NE(VideoEncryption::deriveKey(sum + " "), VideoEncryption::deriveKey(sum));
}

TEST_F(VideoEncryptionTest, DerivesOneKeyWhenThreadsRaceToTheFirstUse)
{
    const QList<QByteArray> keys = QtConcurrent::blockingMapped(
        QList<int>{1, 2, 3, 4}, [](int) { return VideoEncryption::deriveKey(QStringLiteral("race")); });
    for (const QByteArray& key : keys) {
        EXPECT_EQ(key, keys.first());
    }
}

TEST_F(VideoEncryptionTest, RefusesFilesShorterThanTheRegionAndTransformsOneOfExactlyItsSize)
{
    const QString small = path("small.bin");
    const QString exact = path("exact.bin");
    ASSERT_TRUE(QFile::copy(Fixtures::path("size-65535.bin"), small));
    ASSERT_TRUE(QFile::copy(Fixtures::path("size-65536.bin"), exact));
    const QByteArray smallBytes = read(small);
    const QByteArray exactBytes = read(exact);
    const QString sum = checksum(exactBytes);

    expectError([&] { VideoEncryption::encryptFile(small, sum); }, Case::fileTooSmall);
    expectError([&] { VideoEncryption::decryptFile(small, path("out.bin"), sum); }, Case::fileTooSmall);
    expectError(
        [&] { VideoEncryption::transformFile(small, path("out.bin"), VideoEncryption::deriveKey(sum)); },
        Case::fileTooSmall);
    EXPECT_EQ(read(small), smallBytes);
    EXPECT_FALSE(QFile::exists(path("out.bin")));

    VideoEncryption::encryptFile(exact, sum);
    const QByteArray scrambled = read(exact);
    const QByteArray key = VideoEncryption::deriveKey(sum);
    ASSERT_EQ(scrambled.size(), exactBytes.size());
    for (qsizetype i = 0; i < scrambled.size(); ++i) {
        ASSERT_EQ(char(scrambled[i] ^ key[i % 32]), exactBytes[i]) << "offset " << i;
    }
    VideoEncryption::decryptFile(exact, path("restored.bin"), sum);
    EXPECT_EQ(read(path("restored.bin")), exactBytes);
}

TEST_F(VideoEncryptionTest, TheCopyFormReplacesAnExistingDestination)
{
    const QByteArray plain = pattern(70000);
    const QString source = writeFile("source.mov", plain);
    const QString destination = writeFile("destination.mov", "older and shorter");
    const QByteArray key = VideoEncryption::deriveKey(checksum(plain));
    VideoEncryption::transformFile(source, destination, key);
    EXPECT_EQ(read(source), plain);
    const QByteArray scrambled = read(destination);
    EXPECT_EQ(scrambled.size(), plain.size());
    // Its own inverse, in place as well: twice restores the file.
    VideoEncryption::transformFile(destination, key);
    EXPECT_EQ(read(destination), plain);
    VideoEncryption::transformFile(destination, destination, key);
    EXPECT_EQ(read(destination), scrambled);
}

TEST_F(VideoEncryptionTest, UnscramblingIsCheckedAgainstTheChecksum)
{
    const QByteArray plain = pattern(100000);
    const QString sum = checksum(plain);
    const QString neverScrambled = writeFile("plain.mov", plain);
    const QString scrambled = writeFile("scrambled.mov", plain);
    VideoEncryption::encryptFile(scrambled, sum);
    const QString existing = writeFile("existing.mov", "keep me");

    // A file that was never scrambled, a checksum in upper case (another key), another video's checksum.
    struct Attempt {
        QString source;
        QString checksum;
    };
    for (const Attempt& attempt : {Attempt{neverScrambled, sum}, Attempt{scrambled, sum.toUpper()},
                                   Attempt{scrambled, checksum(pattern(10))}}) {
        expectError([&] { VideoEncryption::decryptFile(attempt.source, path("new.mov"), attempt.checksum); },
                    Case::checksumMismatch);
        expectError([&] { VideoEncryption::decryptFile(attempt.source, existing, attempt.checksum); },
                    Case::checksumMismatch);
    }
    EXPECT_FALSE(QFile::exists(path("new.mov")));
    EXPECT_EQ(read(existing), "keep me");
    EXPECT_EQ(QDir(path()).entryList(QDir::Files | QDir::Hidden).size(), 3); // no temporary left behind
}

TEST_F(VideoEncryptionTest, FileSystemFailuresComeThroughAsThemselves)
{
    const QString source = writeFile("source.mov", pattern(70000));
    const QByteArray key = VideoEncryption::deriveKey(QStringLiteral("k"));
    const auto expectFileError = [](const std::function<void()>& body, FileError::Operation operation) {
        try {
            body();
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.operation(), operation);
            EXPECT_FALSE(error.localizedDescription().isEmpty());
        }
    };
    expectFileError([&] { VideoEncryption::encryptFile(path("missing.mov"), "k"); },
                    FileError::Operation::read);
    expectFileError([&] { VideoEncryption::transformFile(path("missing.mov"), path("out.mov"), key); },
                    FileError::Operation::read);
    expectFileError([&] { VideoEncryption::transformFile(source, path("no/such/folder/out.mov"), key); },
                    FileError::Operation::write);
}

TEST_F(VideoEncryptionTest, AnEmptyKeyTouchesNothing)
{
    const QByteArray plain = pattern(70000);
    const QString file = writeFile("video.mov", plain);
    expectError([&] { VideoEncryption::transformFile(file, QByteArray()); }, Case::encryptionFailed);
    expectError([&] { VideoEncryption::transformFile(file, path("copy.mov"), QByteArray()); },
                Case::encryptionFailed);
    EXPECT_EQ(read(file), plain);
    EXPECT_FALSE(QFile::exists(path("copy.mov")));
}

TEST(VideoEncryptionError, DescribesEachCase)
{
    struct Expected {
        Case errorCase;
        const char* name;
        const char* text;
    };
    for (const Expected& e :
         {Expected{Case::fileTooSmall, "fileTooSmall",
                   "File is too small to encrypt (minimum 64KB required)"},
          Expected{Case::keyDerivationFailed, "keyDerivationFailed", "Failed to derive encryption key"},
          Expected{Case::encryptionFailed, "encryptionFailed", "Failed to encrypt file"},
          Expected{Case::checksumMismatch, "checksumMismatch",
                   "Decrypted file does not match its checksum"}}) {
        const VideoEncryptionError error(e.errorCase);
        EXPECT_EQ(error.description(), e.name);
        EXPECT_EQ(error.localizedDescription(), e.text);
    }
    EXPECT_NE(VideoEncryptionError(Case::fileTooSmall), VideoEncryptionError(Case::encryptionFailed));
}

TEST(VideoEncryption, DecidesFromTheFormatVersionWhetherAVideoIsScrambled)
{
    struct Version {
        const char* text;
        bool scrambled;
    };
    for (const Version& v :
         {Version{"3", true}, Version{"3.0", true}, Version{"4.1.2", true}, Version{"10", true},
          Version{"+3", true}, Version{"2", false}, Version{"2.9", false}, Version{"1.0", false},
          Version{"", false}, Version{"abc", false}, Version{"3a", false}, Version{" 3", false},
          Version{"-3", false}, Version{".3", true}, Version{"..3.1", true}, Version{".", false},
          Version{"99999999999999999999", false}}) {
        EXPECT_EQ(VideoEncryption::isScrambled(QString::fromLatin1(v.text)), v.scrambled)
            << '"' << v.text << '"';
    }
}
