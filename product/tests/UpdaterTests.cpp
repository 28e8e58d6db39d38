#include "AppLogger.h"
#include "AwaitTask.h"
#include "BackendStandIn.h"
#include "Ed25519.h"
#include "FileSizeLimit.h"
#include "LocalHttpServer.h"
#include "ManualClock.h"
#include "Preferences.h"
#include "PropertyList.h"
#include "TemporaryFolderTest.h"
#include "UpdateController.h"
#include "UpdateDownloader.h"
#include "UpdateEngine.h"
#include "UpdateUserDriver.h"
#include "Updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Answers every offer as told and records what the user would have seen.
class ScriptedUserDriver : public UpdateUserDriver {
public:
    QCoro::Task<Choice> chooseUpdate(const UpdateItem& item, bool canInstall) override
    {
        offered.append(item.version);
        offeredInstallable = canInstall;
        co_return choice;
    }
    void showUpdateNotFound() override { ++notFound; }
    void showUpdateError(const QString& message) override { errors.append(message); }

    Choice choice = Choice::later;
    QStringList offered;
    bool offeredInstallable = false;
    int notFound = 0;
    QStringList errors;
};

QVariantMap bundleInfo(const QString& version, const QString& build)
{
    return {{"CFBundleExecutable", "UpdateProbe"},
            {"CFBundleIdentifier", "com.norvane.UpdateProbe"},
            {"CFBundleName", "Vistrel"},
            {"CFBundleShortVersionString", version},
            {"CFBundleVersion", build}};
}

class UpdaterTests : public TemporaryFolderTest {
protected:
    UpdaterTests()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_.append(entry.line); });
        EXPECT_TRUE(standIn_.listen());
        standIn_.setFilesFolder(makeFolder("files"));
        environment_.set("VISTREL_UPDATE_PROBE_OUTPUT", path("probe-output").toUtf8());
        environment_.set("VISTREL_UPDATE_PROBE_WAIT_MS", "200");
    }
    ~UpdaterTests() override { AppLogger::setSink({}); }

    // A bundle "Vistrel.app" in `folder` running `version (build)`, carrying the probe program.
    QString makeBundle(const QString& folder, const QString& version, const QString& build)
    {
        const QString bundle = makeFolder(folder + "/Vistrel.app");
        makeFolder(folder + "/Vistrel.app/Contents/MacOS");
        PropertyList::writeFile(bundle + "/Contents/Info.plist", bundleInfo(version, build),
                                PropertyList::Format::xml);
        const QString executable = bundle + "/Contents/MacOS/UpdateProbe";
        EXPECT_TRUE(QFile::copy(QStringLiteral(UPDATE_PROBE_PATH), executable));
        return bundle;
    }

    // Packs a bundle of `version (build)` and serves it with a feed item announcing `announced`.
    void publish(const QString& version, const QString& build, const QByteArray& signingKey,
                 const std::function<void(QByteArray&)>& damageArchive = {}, qint64 lengthChange = 0,
                 const QStringList& extraMembers = {}, const QString& announced = {})
    {
        QDir(path("release")).removeRecursively();
        makeBundle("release", version, build);
        const QString archive = path("files/update.tar.xz");
        QFile::remove(archive);
        QStringList arguments{"-cJPf", archive, "-C", path("release"), "Vistrel.app"};
        arguments += extraMembers;
        ASSERT_EQ(QProcess::execute("tar", arguments), 0);
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        if (damageArchive) {
            damageArchive(bytes);
            file.seek(0);
            file.write(bytes);
            file.resize(bytes.size());
        }
        file.close();
        const QJsonObject item{
            {"version", announced.isEmpty() ? version : announced},
            {"build", build},
            {"url", standIn_.fileURL("update.tar.xz")},
            {"length", bytes.size() + lengthChange},
            {"sha256", QString::fromLatin1(digest.toHex())},
            {"signature", QString::fromLatin1(Ed25519::sign(signingKey, digest).toBase64())},
            {"notes", "Fixes"}};
        serveFeed(QJsonDocument(QJsonObject{{"items", QJsonArray{item}}}).toJson(), signingKey);
    }

    void serveFeed(const QByteArray& feed, const QByteArray& signingKey)
    {
        writeFile("files/feed.json", feed);
        writeFile("files/feed.json.sig", Ed25519::sign(signingKey, feed).toBase64());
    }

    UpdateConfiguration configuration(bool withKey = true)
    {
        UpdateConfiguration result;
        result.bundlePath = bundle_;
        result.version = "2.0";
        result.build = "250";
        result.feedUrl = QUrl(standIn_.fileURL("feed.json"));
        if (withKey) {
            result.publicKey = Ed25519::publicKey(key_);
        }
        result.downloadFolder = path("cache/Vistrel/Updates");
        return result;
    }

    std::unique_ptr<Updater> makeUpdater(bool withKey = true)
    {
        return std::make_unique<Updater>(preferences_, configuration(withKey), clock_, &driver_);
    }

    // Runs a check to its end, with the callbacks it queued.
    void check(Updater& updater, bool userInitiated = true)
    {
        awaitTask(updater.controller().updater().checkForUpdates(userInitiated));
        QCoreApplication::processEvents();
    }
    void userCheck(Updater& updater) { check(updater, true); }
    // Runs the event loop until `condition` holds, for at most 10 s.
    bool waitUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1000 && !condition(); ++i) {
            QTest::qWait(10);
        }
        return condition();
    }

    QByteArray bundleBytes() const
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QDirIterator it(bundle_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            file.open(QIODevice::ReadOnly);
            hash.addData(it.filePath().toUtf8());
            hash.addData(file.readAll());
        }
        return hash.result();
    }
    QStringList leftovers() const
    {
        return QDir(path("apps")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    bool logged(const QString& text) const
    {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&text](const QString& line) { return line == text || line.endsWith(text); });
    }

    BackendStandIn standIn_;
    Preferences preferences_{QStringLiteral("com.norvane.Vistrel")};
    ManualClock clock_;
    ScriptedUserDriver driver_;
    QByteArray key_ = Ed25519::generatePrivateKey();
    QString bundle_ = makeBundle("apps", "2.0", "250");
    QStringList lines_;
};

TEST_F(UpdaterTests, AStoredUpdateIsRestoredOnlyWhenNewerThanTheRunningOne)
{
    struct Case {
        std::optional<QString> version;
        std::optional<QString> build;
        QString runningVersion;
        QString runningBuild;
        bool restored;
        bool keysKept;
    };
    const QList<Case> cases{
        {"2.1", "300", "2.0", "250", true, true},   {"2.0", "300", "2.0", "250", true, true},
        {"2.0", "250", "2.0", "250", false, false}, {"1.9", "250", "1.10", "250", false, false},
        {"2.0", "300", "2.1", "200", false, false}, {"2.1", std::nullopt, "2.0", "250", false, true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE((entry.version.value_or("-") + "/" + entry.build.value_or("-")).toStdString());
        preferences_.setValue(Updater::availableVersionKey,
                              entry.version ? QVariant(*entry.version) : QVariant());
        preferences_.setValue(Updater::availableBuildKey, entry.build ? QVariant(*entry.build) : QVariant());
        UpdateConfiguration running = configuration();
        running.version = entry.runningVersion;
        running.build = entry.runningBuild;
        Updater updater(preferences_, running, clock_, &driver_);
        EXPECT_EQ(updater.isUpdateAvailable(), entry.restored);
        EXPECT_EQ(updater.availableVersion(), entry.restored ? entry.version : std::nullopt);
        EXPECT_EQ(preferences_.value(Updater::availableVersionKey).isValid(), entry.keysKept);
    }
    EXPECT_TRUE(logged("Restored available update: 2.1 (300) (current: 2.0 (250))"));
    EXPECT_TRUE(logged("Cleared update notification - already on version 2.0 (250) (stored: 2.0 (250))"));
}

TEST_F(UpdaterTests, TheBundleGivesTheFeedAndTheKeyAndPreferencesOnlyTheFeed)
{
    const QString publicKey = QString::fromLatin1(Ed25519::publicKey(key_).toBase64());
    QVariantMap info = bundleInfo("2.0", "250");
    info.insert(Updater::feedUrlInfoKey, "https://updates.example.org/feed.json");
    info.insert(Updater::publicKeyInfoKey, publicKey);
    PropertyList::writeFile(bundle_ + "/Contents/Info.plist", info, PropertyList::Format::xml);
    UpdateConfiguration read = UpdateConfiguration::fromBundle(bundle_, Updater::feedUrlInfoKey,
                                                               Updater::publicKeyInfoKey, preferences_, "d");
    EXPECT_EQ(read.version, QStringLiteral("2.0"));
    EXPECT_EQ(read.build, QStringLiteral("250"));
    EXPECT_EQ(read.feedUrl, QUrl("https://updates.example.org/feed.json"));
    EXPECT_EQ(read.publicKey, Ed25519::publicKey(key_));

    preferences_.setValue(UpdateConfiguration::feedUrlOverrideKey, "http://127.0.0.1:9/feed.json");
    preferences_.setValue(Updater::publicKeyInfoKey, QString::fromLatin1(QByteArray(32, 'k').toBase64()));
    read = UpdateConfiguration::fromBundle(bundle_, Updater::feedUrlInfoKey, Updater::publicKeyInfoKey,
                                           preferences_, "d");
    EXPECT_EQ(read.feedUrl, QUrl("http://127.0.0.1:9/feed.json"));
    EXPECT_EQ(read.publicKey, Ed25519::publicKey(key_));

    info.insert(Updater::publicKeyInfoKey, QString::fromLatin1(QByteArray(31, 'k').toBase64()));
    info.remove("CFBundleVersion");
    PropertyList::writeFile(bundle_ + "/Contents/Info.plist", info, PropertyList::Format::xml);
    read = UpdateConfiguration::fromBundle(bundle_, Updater::feedUrlInfoKey, Updater::publicKeyInfoKey,
                                           preferences_, "d");
    EXPECT_FALSE(read.publicKey);
    EXPECT_EQ(read.build, QStringLiteral("0"));
}

TEST_F(UpdaterTests, TheFetchDeadlineComesFromPreferencesWhenUsable)
{
    const struct {
        const char* name;
        QVariant stored;
        int expected;
    } cases[] = {
        {"none", QVariant(), UpdateDownloader::defaultFetchDeadlineMilliseconds},
        {"a quarter second", 0.25, 250},
        {"whole seconds", qint64(5), 5000},
        {"zero", 0.0, UpdateDownloader::defaultFetchDeadlineMilliseconds},
        {"negative", -1.0, UpdateDownloader::defaultFetchDeadlineMilliseconds},
        {"past a day", 1e9, UpdateDownloader::defaultFetchDeadlineMilliseconds},
        {"text", "30", UpdateDownloader::defaultFetchDeadlineMilliseconds},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        preferences_.setValue(UpdateConfiguration::fetchDeadlineKey, testCase.stored);
        const UpdateConfiguration read = UpdateConfiguration::fromBundle(
            bundle_, Updater::feedUrlInfoKey, Updater::publicKeyInfoKey, preferences_, "d");
        EXPECT_EQ(read.fetchDeadlineMilliseconds, testCase.expected);
    }
}

TEST_F(UpdaterTests, AFeedThatTricklesInEndsTheCheckAtTheDeadline)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    LocalHttpServer::Answer trickle;
    trickle.chunkedBytes = 1024;
    trickle.dripMilliseconds = 20;
    server.answer("/feed.json", trickle);
    UpdateConfiguration trickling = configuration();
    trickling.feedUrl = QUrl(QString::fromLatin1(server.url("/feed.json")));
    trickling.fetchDeadlineMilliseconds = 300;
    Updater updater(preferences_, trickling, clock_, &driver_);
    userCheck(updater);
    EXPECT_EQ(driver_.errors,
              QStringList{trickling.feedUrl.toString() + " did not arrive within 0.3 seconds."});
}

TEST_F(UpdaterTests, StartSetsThePolicyAndChecksOnTheInterval)
{
    publish("2.1", "300", key_);
    preferences_.setValue(UpdateEngine::automaticDownloadsKey, true);
    auto updater = makeUpdater();
    updater->startUpdater();
    QTest::qWait(50);
    EXPECT_TRUE(logged("Automatic checks enabled: true"));
    EXPECT_TRUE(logged("Automatic downloads enabled: false"));
    EXPECT_TRUE(logged("Update check interval: 10800.0 seconds"));
    EXPECT_TRUE(logged("Last update check date: never"));

    // No check yet: one is due at once.
    clock_.advance(0);
    EXPECT_TRUE(waitUntil([&] { return updater->isUpdateAvailable(); }));
    const qsizetype firstCheck = standIn_.requests().size();
    EXPECT_EQ(firstCheck, 2); // feed and signature
    EXPECT_EQ(updater->availableVersion(), QStringLiteral("2.1"));
    EXPECT_EQ(preferences_.value(Updater::availableBuildKey), QVariant("300"));
    EXPECT_EQ(driver_.offered, QStringList{"2.1"});
    EXPECT_TRUE(driver_.offeredInstallable);

    clock_.advance(10799 * 1000);
    QTest::qWait(100);
    EXPECT_EQ(standIn_.requests().size(), firstCheck);
    clock_.advance(1000);
    EXPECT_TRUE(waitUntil([&] { return driver_.offered.size() == 2; }));
    EXPECT_EQ(standIn_.requests().size(), firstCheck + 2);
}

TEST_F(UpdaterTests, AFailedCheckKeepsTheUpdateAndACheckFindingNoneClearsIt)
{
    publish("2.1", "300", key_);
    auto updater = makeUpdater();
    userCheck(*updater);
    ASSERT_TRUE(updater->isUpdateAvailable());

    QFile::remove(path("files/feed.json"));
    userCheck(*updater);
    EXPECT_TRUE(updater->isUpdateAvailable());
    EXPECT_EQ(driver_.errors.size(), 1);
    EXPECT_TRUE(std::any_of(lines_.begin(), lines_.end(),
                            [](const QString& line) { return line.contains("Update check failed: "); }));

    serveFeed(R"({"items":[]})", key_);
    userCheck(*updater);
    EXPECT_FALSE(updater->isUpdateAvailable());
    EXPECT_EQ(updater->availableVersion(), std::nullopt);
    EXPECT_FALSE(preferences_.value(Updater::availableVersionKey).isValid());
    EXPECT_EQ(driver_.notFound, 1);
}

TEST_F(UpdaterTests, ACheckWhoseTimeCannotBeStoredThrowsNothingAndShowsTheCauseOnce)
{
    publish("2.1", "300", key_);
    auto updater = makeUpdater();
    const QVariant lastCheck = preferences_.value(UpdateEngine::lastCheckTimeKey);
    {
        const FileSizeLimit full(0);
        EXPECT_NO_THROW(userCheck(*updater));
    }
    EXPECT_FALSE(updater->isUpdateAvailable());
    EXPECT_EQ(Preferences(preferences_.domain()).value(UpdateEngine::lastCheckTimeKey), lastCheck);
    ASSERT_EQ(driver_.errors.size(), 1);
    EXPECT_TRUE(driver_.errors.first().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << driver_.errors.first().toStdString();
}

TEST_F(UpdaterTests, ASkippedVersionIsOfferedAgainOnlyToTheUser)
{
    publish("2.1", "300", key_);
    driver_.choice = UpdateUserDriver::Choice::skip;
    auto updater = makeUpdater();
    userCheck(*updater);
    EXPECT_EQ(preferences_.value(UpdateEngine::skippedVersionKey), QVariant("2.1"));
    check(*updater, false);
    EXPECT_EQ(driver_.offered.size(), 1);
    EXPECT_FALSE(updater->isUpdateAvailable());
    userCheck(*updater);
    EXPECT_EQ(driver_.offered.size(), 2);
}

TEST_F(UpdaterTests, ABuildWithoutAKeyOffersNothing)
{
    publish("2.1", "300", key_);
    auto updater = makeUpdater(false);
    userCheck(*updater);
    EXPECT_EQ(driver_.errors, QStringList{"Updates are not configured for this build."});
    EXPECT_TRUE(driver_.offered.isEmpty());
    EXPECT_TRUE(standIn_.requests().isEmpty());
}

TEST_F(UpdaterTests, NothingIsInstalledUnlessEverythingVerifies)
{
    struct Case {
        const char* name;
        std::function<void()> publishCase;
        bool offered;
        QString error;
    };
    const QByteArray otherKey = Ed25519::generatePrivateKey();
    const QList<Case> cases{
        {"flipped feed byte",
         [&] {
             publish("2.1", "300", key_);
             QFile feed(path("files/feed.json"));
             feed.open(QIODevice::ReadWrite);
             QByteArray bytes = feed.readAll();
             bytes[bytes.indexOf("2.1")] = '3';
             feed.seek(0);
             feed.write(bytes);
         },
         false, "The update feed's signature does not verify."},
        {"another key", [&] { publish("2.1", "300", otherKey); }, false,
         "The update feed's signature does not verify."},
        {"flipped archive byte",
         [&] { publish("2.1", "300", key_, [](QByteArray& b) { b[b.size() / 2] = b[b.size() / 2] ^ 1; }); },
         true, "The update archive does not match its checksum."},
        {"archive past its length", [&] { publish("2.1", "300", key_, {}, -100); }, true,
         "The update archive is larger than announced."},
        {"member ../x",
         [&] {
             writeFile("x", "outside");
             publish("2.1", "300", key_, {}, 0, {"../x"});
         },
         true, "The update archive holds files outside Vistrel.app."},
        {"member /x", [&] { publish("2.1", "300", key_, {}, 0, {path("x")}); }, true,
         "The update archive holds files outside Vistrel.app."},
        {"staged version mismatch", [&] { publish("2.2", "300", key_, {}, 0, {}, "2.1"); }, true,
         "The update archive holds another version than 2.1 (300)."},
    };
    driver_.choice = UpdateUserDriver::Choice::install;
    writeFile("x", "outside");
    const QByteArray before = bundleBytes();
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        entry.publishCase();
        driver_.offered.clear();
        driver_.errors.clear();
        auto updater = makeUpdater();
        QSignalSpy relaunched(updater.get(), &Updater::relaunched);
        userCheck(*updater);
        EXPECT_EQ(!driver_.offered.isEmpty(), entry.offered);
        EXPECT_EQ(driver_.errors, QStringList{entry.error});
        EXPECT_EQ(relaunched.count(), 0);
        EXPECT_EQ(bundleBytes(), before);
        EXPECT_EQ(leftovers(), QStringList{"Vistrel.app"});
        EXPECT_TRUE(QDir(path("cache/Vistrel/Updates")).isEmpty());
        EXPECT_FALSE(QFile::exists(path("probe-output")));
    }
}

TEST_F(UpdaterTests, AGoodUpdateSwapsTheBundleAndStartsTheNewVersion)
{
    publish("2.1", "300", key_);
    driver_.choice = UpdateUserDriver::Choice::install;
    auto updater = makeUpdater();
    QSignalSpy relaunched(updater.get(), &Updater::relaunched);
    userCheck(*updater);
    EXPECT_EQ(relaunched.count(), 1);
    EXPECT_TRUE(logged("Installing update: 2.1"));
    EXPECT_FALSE(updater->isUpdateAvailable());
    EXPECT_EQ(PropertyList::readFile(bundle_ + "/Contents/Info.plist").toMap().value("CFBundleVersion"),
              QVariant("300"));
    // The probe creates its output before it writes it: wait for the text, not the file.
    EXPECT_TRUE(
        waitUntil([&] { return QFileInfo(path("probe-output")).size() > 0 && leftovers().size() == 1; }));
    QFile output(path("probe-output"));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.readAll(), QByteArray("2.1 (300)"));
    // The relaunched program removed the old bundle.
    EXPECT_EQ(leftovers(), QStringList{"Vistrel.app"});
}

} // namespace
