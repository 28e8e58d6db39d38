#include "AppLogger.h"
#include "EventWait.h"
#include "RecordingDesktopPicture.h"
#include "SimpleError.h"
#include "SnapshotManager.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <mutex>
#include <utime.h>

namespace {

class SnapshotManagerTest : public TemporaryFolderTest {
protected:
    SnapshotManagerTest()
    {
        writeFile("VistrelWallpaper.app/Contents/Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleName</key><string>VistrelWallpaper</string></dict></plist>");
        // Saves log from their worker thread.
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            const std::lock_guard guard(linesLock);
            lines << entry.line;
        });
    }
    ~SnapshotManagerTest() override
    {
        manager.reset();
        AppLogger::setSink({});
    }

    void makeManager()
    {
        manager = std::make_unique<SnapshotManager>(Bundle(path("VistrelWallpaper.app")), desktop);
    }
    QString folder() const { return path("home/.local/share/VistrelWallpaper/Snapshots"); }
    QStringList entries(const QString& at) const
    {
        return QDir(at).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
    }
    bool waitForPictures(int count)
    {
        return processEventsUntil([&] { return desktop.calls().size() >= count; });
    }
    bool logged(const QString& text)
    {
        const std::lock_guard guard(linesLock);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return line.contains(text); });
    }
    static QImage image(QColor colour)
    {
        QImage value(32, 16, QImage::Format_ARGB32);
        value.fill(colour);
        return value;
    }
    // A file of an earlier run, `age` seconds old.
    QString earlierFile(const QString& name, int age)
    {
        const QString file = writeFile("home/.local/share/VistrelWallpaper/Snapshots/" + name, "earlier");
        const time_t when = time(nullptr) - age;
        const utimbuf times{when, when};
        utime(QFile::encodeName(file).constData(), &times);
        return file;
    }

    const QUuid screenId = QUuid::fromString(QStringLiteral("0F0E0D0C-0B0A-5908-8706-050403020100"));
    const ScreenInfo screen{"HDMI-1", QRect(0, 0, 1920, 1080), screenId};
    const ScreenInfo otherScreen{"DP-2", QRect(1920, 0, 1280, 720),
                                 QUuid::fromString(QStringLiteral("11111111-2222-5333-8444-555555555555"))};
    RecordingDesktopPicture desktop;
    std::unique_ptr<SnapshotManager> manager;
    std::mutex linesLock;
    QStringList lines;
};

} // namespace

TEST_F(SnapshotManagerTest, EachSnapshotIsANewFileThatReplacesTheScreensPreviousPicture)
{
    makeManager();
    manager->applySnapshot(image(Qt::red), screen);
    EXPECT_TRUE(desktop.calls().isEmpty()) << "the picture is set later, on the main thread";
    ASSERT_TRUE(waitForPictures(1));
    manager->applySnapshot(image(Qt::blue), screen);
    ASSERT_TRUE(waitForPictures(2));

    const QList<RecordingDesktopPicture::Call> calls = desktop.calls();
    EXPECT_NE(calls.at(0).imageFile, calls.at(1).imageFile);
    for (const RecordingDesktopPicture::Call& call : calls) {
        EXPECT_TRUE(call.fileExisted);
        EXPECT_EQ(call.screen, (DesktopScreen{"HDMI-1", QRect(0, 0, 1920, 1080)}));
        EXPECT_EQ(QFileInfo(call.imageFile).absolutePath(), folder());
        EXPECT_TRUE(QFileInfo(call.imageFile).fileName().startsWith("0F0E0D0C-0B0A-5908-8706-050403020100-"));
    }
    EXPECT_EQ(entries(folder()), QStringList{QFileInfo(calls.at(1).imageFile).fileName()})
        << "the first picture goes once the second is in place";
    EXPECT_EQ(QImage(calls.at(1).imageFile).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(logged("Applying snapshot for screen HDMI-1"));
    EXPECT_TRUE(logged("Saved snapshot " + QFileInfo(calls.at(1).imageFile).fileName()));
    EXPECT_TRUE(logged("Setting Desktop Picture to " + QUrl::fromLocalFile(calls.at(1).imageFile).toString() +
                       " for HDMI-1"));
}

TEST_F(SnapshotManagerTest, AScreenWithoutAnIdIsRefusedAtOnce)
{
    makeManager();
    lines.clear();
    try {
        manager->applySnapshot(image(Qt::red), {"Virtual-1", QRect(0, 0, 800, 600), std::nullopt});
        ADD_FAILURE() << "nothing thrown";
    } catch (const SimpleError& error) {
        EXPECT_EQ(error.localizedDescription(), "Screen Virtual-1 missing id");
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(lines.size(), 1);
    EXPECT_TRUE(logged("Applying snapshot for screen Virtual-1"));
    EXPECT_EQ(entries(folder()), QStringList());
}

TEST_F(SnapshotManagerTest, StartingClearsTheFolderButKeepsEachScreensNewestPictureUntilItIsReplaced)
{
    const QString olderOfScreen =
        earlierFile("0F0E0D0C-0B0A-5908-8706-050403020100-AAAAAAAA-0000-4000-8000-000000000000.png", 600);
    const QString newestOfScreen =
        earlierFile("0F0E0D0C-0B0A-5908-8706-050403020100-BBBBBBBB-0000-4000-8000-000000000000.png", 60);
    const QString ofOtherScreen =
        earlierFile("11111111-2222-5333-8444-555555555555-CCCCCCCC-0000-4000-8000-000000000000.png", 300);
    earlierFile(".hidden", 10);
    earlierFile("DDDDDDDD-0000-4000-8000-000000000000.png", 10);
    earlierFile("folder/inside.png", 10);
    const QString cacheCopy = writeFile("home/.local/share/VistrelWallpaper/.cache/copy.mov", "video");

    makeManager();
    EXPECT_EQ(entries(folder()),
              (QStringList{QFileInfo(newestOfScreen).fileName(), QFileInfo(ofOtherScreen).fileName()}));
    EXPECT_TRUE(QFileInfo::exists(cacheCopy)) << "nothing outside the snapshots folder is touched";

    manager->applySnapshot(image(Qt::green), screen);
    ASSERT_TRUE(waitForPictures(1));
    QStringList expected{QFileInfo(ofOtherScreen).fileName(),
                         QFileInfo(desktop.calls().at(0).imageFile).fileName()};
    expected.sort();
    EXPECT_EQ(entries(folder()), expected) << "the screen's picture from the earlier run goes once replaced";
    EXPECT_FALSE(QFileInfo::exists(olderOfScreen));
}

TEST_F(SnapshotManagerTest, AMissingFolderIsCreated)
{
    makeManager();
    EXPECT_EQ(manager->snapshotsDir(), folder());
    EXPECT_TRUE(QFileInfo(folder()).isDir());
}

TEST_F(SnapshotManagerTest, WithoutAFolderEverySnapshotFailsAndThePicturesStay)
{
    writeFile("home/.local/share/VistrelWallpaper/Snapshots", "a file where the folder should be");
    makeManager();
    EXPECT_EQ(manager->snapshotsDir(), std::nullopt);
    EXPECT_TRUE(logged("Error setting up snapshot directory: "));
    manager->applySnapshot(image(Qt::red), screen);
    ASSERT_TRUE(processEventsUntil(
        [&] { return logged("Failed to save snapshot: Snapshot directory not initialized"); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(desktop.calls().isEmpty());
}

TEST_F(SnapshotManagerTest, AnImageThatCannotBeEncodedIsLogged)
{
    makeManager();
    manager->applySnapshot(QImage(), screen);
    ASSERT_TRUE(processEventsUntil(
        [&] { return logged("Failed to save snapshot: Failed to convert CGImage to PNG data"); }));
    EXPECT_EQ(entries(folder()), QStringList());
}

TEST_F(SnapshotManagerTest, ARefusedPictureKeepsTheOneShownAndItsOwnFile)
{
    makeManager();
    manager->applySnapshot(image(Qt::red), screen);
    ASSERT_TRUE(waitForPictures(1));
    const QString shown = desktop.calls().at(0).imageFile;

    desktop.setFailure(QStringLiteral("gsettings exited with status 1"));
    manager->applySnapshot(image(Qt::blue), screen);
    ASSERT_TRUE(processEventsUntil(
        [&] { return logged("Error setting desktop picture: gsettings exited with status 1"); }));
    EXPECT_EQ(entries(folder()).size(), 2);
    EXPECT_TRUE(QFileInfo::exists(shown));

    desktop.setFailure(std::nullopt);
    manager->applySnapshot(image(Qt::green), screen);
    ASSERT_TRUE(waitForPictures(2));
    EXPECT_EQ(entries(folder()), QStringList{QFileInfo(desktop.calls().at(1).imageFile).fileName()});
}

TEST_F(SnapshotManagerTest, ScreensKeepTheirOwnPictures)
{
    makeManager();
    manager->applySnapshot(image(Qt::red), screen);
    manager->applySnapshot(image(Qt::blue), otherScreen);
    ASSERT_TRUE(waitForPictures(2));
    EXPECT_EQ(entries(folder()).size(), 2);
    EXPECT_EQ(desktop.calls().at(1).screen.name, "DP-2");
}
