#include "CloudAssetStore.h"
#include "CloudKitError.h"
#include "CloudServicesTest.h"
#include "DownloadManager.h"
#include "EventWait.h"
#include "FileChecksum.h"
#include "Fixtures.h"
#include "Preferences.h"
#include "SimpleError.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class DownloadManagerTest : public CloudServicesTest {
protected:
    DownloadManagerTest()
    {
        builder_->setMedia(CloudFixtureBuilder::generateMedia(path("media"), Fixtures::path("h264.mp4")));
        signInAvailable();
        builder_->addProfile("_alice", "Alice", true);
    }

    VistrelRecord addVistrel(const QString& name, bool optionalMedia = true)
    {
        CloudFixtureBuilder::Vistrel spec;
        spec.name = name;
        spec.withOptionalMedia = optionalMedia;
        return builder_->addVistrel(spec);
    }

    QStringList libraryNames()
    {
        QStringList names;
        const auto stored =
            container_->embedded().fetch(UserProfileRecord::recordID(CloudRecordID{"_alice"}));
        for (const CloudReference& reference : UserProfileRecord(stored).library()) {
            names.append(reference.recordID.recordName);
        }
        return names;
    }

    QStringList handedOutFiles() const
    {
        return QDir(CloudAssetStore::temporaryFolder()).entryList(QDir::Files);
    }

    Preferences preferences_{"com.norvane.Vistrel"};
    UserProfileMigration migration_{manager_, preferences_};
    ProfileManager profiles_{manager_, migration_};
    DownloadManager downloads_{profiles_, manager_};
};

CloudKitError::Case caseOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const CloudKitError& error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "no CloudKitError";
    return CloudKitError::Case::unknownError;
}

} // namespace

TEST_F(DownloadManagerTest, ADownloadReportsMonotoneProgressToOneAndGivesTheFiles)
{
    addVistrel("aurora");
    QList<double> progress;
    const DownloadedFiles files =
        awaitTask(downloads_.download("aurora", [&](double p) { progress.append(p); }));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    EXPECT_EQ(FileChecksum::sha256(files.assetURL), FileChecksum::sha256(Fixtures::path("h264.mp4")));
    for (const auto& optional : {files.largeThumbnailURL, files.previewURL, files.largePreviewURL}) {
        ASSERT_TRUE(optional);
        EXPECT_TRUE(QFile::exists(*optional));
    }
    EXPECT_TRUE(QFile::exists(files.thumbnailURL));
    EXPECT_EQ(libraryNames(), QStringList({"aurora"}));
    EXPECT_TRUE(profiles_.isInLibrary("aurora"));
}

TEST_F(DownloadManagerTest, WithoutOptionalMediaTwoRecordsAreFetched)
{
    addVistrel("plain", false);
    QList<double> progress;
    const DownloadedFiles files =
        awaitTask(downloads_.download("plain", [&](double p) { progress.append(p); }));
    EXPECT_EQ(progress, QList<double>({0.5, 1.0}));
    EXPECT_FALSE(files.largeThumbnailURL || files.previewURL || files.largePreviewURL);
}

TEST_F(DownloadManagerTest, ACancelledDownloadLeavesNothingBehind)
{
    addVistrel("aurora");
    const QStringList before = handedOutFiles();
    auto task = downloads_.download("aurora", [&](double p) {
        if (p >= 0.4) {
            downloads_.cancelDownload("aurora");
        }
    });
    EXPECT_EQ(caseOf([&] { awaitTask(std::move(task)); }), CloudKitError::Case::operationFailed);
    EXPECT_EQ(handedOutFiles(), before);
    EXPECT_FALSE(downloads_.downloads().contains("aurora"));
    EXPECT_TRUE(libraryNames().isEmpty());
}

TEST_F(DownloadManagerTest, AVideoThatDoesNotMatchItsChecksumIsRefused)
{
    VistrelRecord vistrel = addVistrel("tampered");
    vistrel.setChecksum(QString(64, QLatin1Char('0')));
    container_->embedded().setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
    container_->embedded().save(vistrel.record());
    container_->signIn("_alice");
    const QStringList before = handedOutFiles();
    // Raised by the download itself and converted once more on the way out.
    try {
        awaitTask(downloads_.download("tampered", {}));
        ADD_FAILURE() << "no error";
    } catch (const CloudKitError& error) {
        EXPECT_EQ(error.errorCase(), CloudKitError::Case::unknownError);
        EXPECT_EQ(error.localizedDescription(), "Unknown error: Invalid asset or file");
    }
    EXPECT_EQ(handedOutFiles(), before);
    EXPECT_TRUE(libraryNames().isEmpty());
}

TEST_F(DownloadManagerTest, TheLibraryChangesOnlyAfterTheImportSucceeded)
{
    addVistrel("aurora");
    const auto failingImport = [](const DownloadedFiles&) -> QCoro::Task<> {
        throw SimpleError("disk full");
        co_return;
    };
    EXPECT_EQ(caseOf([&] { awaitTask(downloads_.download("aurora", {}, failingImport)); }),
              CloudKitError::Case::unknownError);
    EXPECT_TRUE(libraryNames().isEmpty());

    processEventsUntil([&] { return downloads_.downloads().isEmpty(); });
    QStringList imported;
    awaitTask(downloads_.download("aurora", {}, [&](const DownloadedFiles& files) -> QCoro::Task<> {
        imported.append(files.assetURL);
        co_return;
    }));
    EXPECT_EQ(imported.size(), 1);
    EXPECT_EQ(libraryNames(), QStringList({"aurora"}));
}

TEST_F(DownloadManagerTest, FailuresMapToCloudKitErrors)
{
    addVistrel("aurora");
    auto first = downloads_.download("aurora", {});
    EXPECT_EQ(caseOf([&] { awaitTask(downloads_.download("aurora", {})); }),
              CloudKitError::Case::operationFailed);
    awaitTask(std::move(first));
    EXPECT_EQ(caseOf([&] { awaitTask(downloads_.download("missing", {})); }),
              CloudKitError::Case::recordNotFound);

    VistrelRecord broken = addVistrel("broken");
    container_->faults().failRecord(broken.preview()->recordID, CloudError(CloudError::Code::unknownItem));
    EXPECT_EQ(caseOf([&] { awaitTask(downloads_.download("broken", {})); }),
              CloudKitError::Case::recordNotFound);

    signOut();
    EXPECT_EQ(caseOf([&] { awaitTask(downloads_.download("aurora", {})); }),
              CloudKitError::Case::accountNotAvailable);
}

TEST(DownloadOperationTest, StatesComeFromTheirRawTextOnly)
{
    using State = DownloadOperation::State;
    const std::vector<std::pair<QString, std::optional<State>>> cases{
        {"pending", State::pending},
        {"downloading", State::downloading},
        {"completed", State::completed},
        {"Completed", std::nullopt},
        {"", std::nullopt},
        {"done", std::nullopt},
    };
    for (const auto& [raw, state] : cases) {
        EXPECT_EQ(fromRaw<State>(raw), state) << raw.toStdString();
        if (state) {
            EXPECT_EQ(toRaw(*state), raw);
        }
    }
}

TEST(DownloadOperationTest, OperationsAreEqualOnlyToThemselves)
{
    DownloadOperation first;
    DownloadOperation second;
    EXPECT_TRUE(first == first);
    EXPECT_FALSE(first == second);
    second.setState(DownloadOperation::State::completed);
    EXPECT_TRUE(second == second);
}
