#include "FileChecksum.h"
#include "ModerationTest.h"
#include "VideoEncryption.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using Case = CloudKitError::Case;

class ModerationMediaTest : public ModerationTest {
protected:
    void SetUp() override
    {
        ModerationTest::SetUp();
        QByteArray bytes(70000, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        plain_ = bytes;
        const QString plainFile = writeFile("plain.mov", plain_);
        checksum_ = *FileChecksum::sha256(plainFile);
        const QString scrambled = writeFile("scrambled.mov", plain_);
        VideoEncryption::encryptFile(scrambled, checksum_);
        scrambled_ = contents(scrambled);
        CloudRecord asset(QStringLiteral("Asset"), CloudRecordID{"video-asset"});
        asset.setValue("resource", CloudAsset::fromLocalFile(scrambled));
        saveAs("_alice", asset);
    }
    SubmissionRecord submission(const QString& name, const QString& appVersion, const QString& checksum)
    {
        SubmissionRecord made(name);
        made.setAsset(CloudReference{CloudRecordID{"video-asset"}});
        made.setAppVersion(appVersion);
        made.setChecksum(checksum);
        return made;
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray plain_;
    QByteArray scrambled_;
    QString checksum_;
};

TEST_F(ModerationMediaTest, OnlyScrambledFormatVersionsAreUnscrambled)
{
    const struct {
        const char* version;
        bool unscrambled;
    } cases[] = {{"", false}, {"1", false}, {"2", false}, {"2.0", false}, {"3", true}, {"3.0", true}};
    container_->faults().clearOperations();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const QString file = awaitTask(
            service_.submissionVideoURL(submission(QString("s-") + c.version, c.version, checksum_), {}));
        EXPECT_EQ(contents(file), c.unscrambled ? plain_ : scrambled_);
        EXPECT_EQ(QFileInfo(file).path().section('/', -1),
                  c.unscrambled ? "decryptedSubmissionVideo" : "submissionVideo");
    }
    // Every submission of the one asset shared one download.
    EXPECT_EQ(operationNames(), QStringList({"fetch"}));
}

TEST_F(ModerationMediaTest, ScrambledWithoutAChecksumOrWithAWrongOneFails)
{
    EXPECT_EQ(failureOf(service_.submissionVideoURL(submission("s", "3", ""), {})), Case::unknownError);
    EXPECT_EQ(failureOf(service_.submissionVideoURL(submission("s", "3", QString(64, 'a')), {})),
              Case::unknownError);
    // The stored file stays cached: the next call goes straight to the unscrambling.
    container_->faults().clearOperations();
    EXPECT_EQ(contents(awaitTask(service_.submissionVideoURL(submission("s", "3", checksum_), {}))), plain_);
    EXPECT_TRUE(container_->faults().operations().isEmpty());
}

TEST_F(ModerationMediaTest, ProgressOnlyForTheDownloadAndMissingAssets)
{
    QList<double> fractions;
    const auto heard = [&fractions](double fraction) { fractions << fraction; };
    awaitTask(service_.submissionVideoURL(submission("s", "3", checksum_), heard));
    awaitTask(service_.submissionVideoURL(submission("s", "3", checksum_), heard));
    EXPECT_EQ(fractions, QList<double>({1.0}));

    SubmissionRecord bare("bare");
    signOut();
    EXPECT_EQ(failureOf(service_.submissionVideoURL(bare, {})), Case::invalidAsset);
    EXPECT_EQ(failureOf(service_.submissionVideoURL(submission("s", "3", checksum_), {})),
              Case::unknownError);
    EXPECT_EQ(failureOf(service_.saveVideo(path("plain.mov"))), Case::accountNotAvailable);
    EXPECT_EQ(failureOf(service_.thumbnailImageData(CloudReference{CloudRecordID{"t"}})),
              Case::accountNotAvailable);
}

TEST_F(ModerationMediaTest, ALargeDownloadReportsItsFractionsAsItArrives)
{
    // Three and a half pieces of the store's copy.
    const QByteArray movie((7 << 20) / 2, 'm');
    CloudRecord asset(QStringLiteral("Asset"), CloudRecordID{"large-preview"});
    asset.setValue("resource", CloudAsset::fromLocalFile(writeFile("large.mov", movie)));
    saveAs("_alice", asset);
    QList<double> fractions;
    const QString file = awaitTask(service_.previewVideoURL(CloudReference{CloudRecordID{"large-preview"}},
                                                            [&fractions](double f) { fractions << f; }));
    EXPECT_EQ(contents(file), movie);
    ASSERT_EQ(fractions.size(), 4);
    EXPECT_DOUBLE_EQ(fractions[0], 2.0 / 7);
    EXPECT_DOUBLE_EQ(fractions[1], 4.0 / 7);
    EXPECT_DOUBLE_EQ(fractions[2], 6.0 / 7);
    EXPECT_EQ(fractions[3], 1.0);
}

TEST_F(ModerationMediaTest, AnAssetRecordThatIsGoneOrEmpty)
{
    SubmissionRecord gone("gone");
    gone.setAsset(CloudReference{CloudRecordID{"no-such-asset"}});
    EXPECT_EQ(failureOf(service_.submissionVideoURL(gone, {})), Case::recordNotFound);
    CloudRecord empty(QStringLiteral("Asset"), CloudRecordID{"empty-asset"});
    saveAs("_alice", empty);
    EXPECT_EQ(failureOf(service_.previewVideoURL(CloudReference{CloudRecordID{"empty-asset"}}, {})),
              Case::invalidAsset);
    CloudRecord emptyThumbnail(QStringLiteral("Thumbnail"), CloudRecordID{"empty-thumbnail"});
    saveAs("_alice", emptyThumbnail);
    EXPECT_EQ(failureOf(service_.thumbnailImageData(CloudReference{CloudRecordID{"empty-thumbnail"}})),
              Case::unknownError);
}

TEST_F(ModerationMediaTest, ExportsANamedCopyInANewFolderEachTime)
{
    const SubmissionRecord named = submission("8F14E45F-CEEA-467F-A0E6-1A2B3C4D5E6F", "3", checksum_);
    const QString first = awaitTask(service_.exportSubmissionVideo(named, {}));
    const QString second = awaitTask(service_.exportSubmissionVideo(named, {}));
    EXPECT_EQ(QFileInfo(first).fileName(), "8F14E45F-CEEA-467F-A0E6-1A2B3C4D5E6F.mov");
    EXPECT_NE(QFileInfo(first).path(), QFileInfo(second).path());
    EXPECT_EQ(contents(first), plain_);
    QDir(QFileInfo(first).path()).removeRecursively();
    QDir(QFileInfo(second).path()).removeRecursively();
}

TEST_F(ModerationMediaTest, SavedMediaAreNewRecordsEachTime)
{
    const CloudRecordID first = awaitTask(service_.saveVideo(path("plain.mov")));
    const CloudRecordID second = awaitTask(service_.saveVideo(path("plain.mov")));
    EXPECT_NE(first, second);
    EXPECT_EQ(stored(first.recordName).recordType(), "Video");
    EXPECT_TRUE(stored(first.recordName).get<CloudAsset>("file").has_value());
    const CloudRecordID thumbnail = awaitTask(service_.saveThumbnail(pictureFile("up", Qt::green)));
    EXPECT_EQ(stored(thumbnail.recordName).recordType(), "Thumbnail");
    EXPECT_TRUE(stored(thumbnail.recordName).get<CloudAsset>("image").has_value());
}

TEST_F(ModerationMediaTest, ThumbnailsAreReadOnceAndLargeOnesRefused)
{
    const CloudReference small = addThumbnail("_alice", "small", Qt::red);
    const QByteArray bytes = awaitTask(service_.thumbnailImageData(small));
    container_->faults().clearOperations();
    EXPECT_EQ(awaitTask(service_.thumbnailImageData(small)), bytes);
    EXPECT_TRUE(container_->faults().operations().isEmpty());

    CloudRecord large(QStringLiteral("Thumbnail"), CloudRecordID{"large"});
    QFile big(path("large.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(ModerationService::maximumThumbnailBytes + 1));
    big.close();
    large.setValue("image", CloudAsset::fromLocalFile(path("large.png")));
    saveAs("_alice", large);
    EXPECT_EQ(failureOf(service_.thumbnailImageData(CloudReference{CloudRecordID{"large"}})),
              Case::unknownError);
    EXPECT_TRUE(lastError_.contains("larger than 32 MiB")) << lastError_.toStdString();
}

} // namespace
