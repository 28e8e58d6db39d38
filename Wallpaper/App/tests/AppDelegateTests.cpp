#include "AppDelegate.h"
#include "AppLogger.h"
#include "Bundle.h"
#include "FileSizeLimit.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"
#include "TerminateClientListener.h"

#include <QCoreApplication>
#include <QDir>
#include <gmock/gmock.h>

namespace {

QByteArray infoPlist(const QString& executable, const QString& identifier)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>CFBundleExecutable</key><string>%1</string>
<key>CFBundleIdentifier</key><string>%2</string>
<key>CFBundleName</key><string>%1</string>
<key>CFBundleShortVersionString</key><string>1.0</string>
<key>CFBundleVersion</key><string>7</string>
</dict></plist>)")
        .arg(executable, identifier)
        .toUtf8();
}

class AppDelegateTest : public TemporaryFolderTest {
protected:
    AppDelegateTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_ << entry.line; });
        suite_ = std::make_unique<Preferences>(SharedSettings::suiteName());
        SharedSettings::registerDefaults(*suite_);
        writeFile(QStringLiteral("Vistrel.app/Contents/Info.plist"),
                  infoPlist(QStringLiteral("Vistrel"), QStringLiteral("com.norvane.Vistrel")));
        writeFile(
            QStringLiteral("Vistrel.app/Contents/Resources/VistrelWallpaper.app/Contents/Info.plist"),
            infoPlist(QStringLiteral("VistrelWallpaper"), QStringLiteral("com.norvane.Vistrel.Wallpaper")));
    }
    ~AppDelegateTest() override { AppLogger::setSink({}); }

    Bundle clientBundle() const
    {
        return Bundle(path(QStringLiteral("Vistrel.app/Contents/Resources/VistrelWallpaper.app")));
    }

    AppDelegate::Launch recordingLaunch()
    {
        AppDelegate::Launch launch;
        auto step = [this](const char* name) {
            return [this, name] { steps_ << QString::fromLatin1(name); };
        };
        launch.startCrashReporting = step("crash reporting");
        launch.configureAnalytics = step("analytics");
        launch.trackLaunch = step("app_launched");
        launch.startDaemonCoordinator = step("daemon coordinator");
        launch.createSnapshotManager = step("snapshot manager");
        launch.createPlayerManager = step("player manager");
        launch.createPlayerCoordinator = step("player coordinator");
        launch.createStatusItem = step("status item");
        launch.listenForTermination = [this](AppDelegate&) {
            steps_ << QStringLiteral("terminate subscription");
            return nullptr;
        };
        launch.terminate = [this] { ++terminations_; };
        launch.stopPlayers = step("stop players");
        return launch;
    }

    int count(const QString& text) const { return int(lines_.filter(text).size()); }

    QStringList lines_;
    QStringList steps_;
    int terminations_ = 0;
    std::unique_ptr<Preferences> suite_;
};

} // namespace

TEST(AppDelegateIdentifiers, PartsReadOnlyAsPlainSigned32BitNumbers)
{
    const QList<std::pair<QString, QList<qint32>>> cases{
        {QStringLiteral("123,456"), {123, 456}},
        {QStringLiteral("+456"), {456}},
        {QStringLiteral("-7,8"), {-7, 8}},
        {QStringLiteral(" 456"), {}},
        {QStringLiteral("456 "), {}},
        {QStringLiteral(""), {}},
        {QStringLiteral("1,,2"), {1, 2}},
        {QStringLiteral("abc,9"), {9}},
        {QStringLiteral("2147483647,2147483648,-2147483648"), {2147483647, -2147483647 - 1}},
        {QStringLiteral("+,-,++1,0x10"), {}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(AppDelegate::processIdentifiers(text), expected) << text.toStdString();
    }
}

TEST_F(AppDelegateTest, TerminationLogsTheQuitAndStopsThePlayers)
{
    AppDelegate delegate(*suite_, clientBundle(), recordingLaunch());
    delegate.applicationDidFinishLaunching();
    steps_.clear();

    delegate.applicationWillTerminate();

    EXPECT_EQ(steps_, QStringList{"stop players"});
    EXPECT_EQ(count(QStringLiteral("Vistrel Wallpaper 1.0 (7) quitting.")), 1);
}

TEST_F(AppDelegateTest, LaunchReportsTheClientThenCreatesTheCoordinatorsInOrder)
{
    suite_->set(SharedSettings::error(), std::optional<QString>(QStringLiteral("left over")));
    AppDelegate delegate(*suite_, clientBundle(), recordingLaunch());
    delegate.applicationDidFinishLaunching();

    EXPECT_EQ(steps_, (QStringList{"crash reporting", "analytics", "app_launched", "daemon coordinator",
                                   "snapshot manager", "player manager", "player coordinator", "status item",
                                   "terminate subscription"}));
    EXPECT_EQ(count(QStringLiteral("Vistrel Wallpaper 1.0 (7) launched.")), 1);
    EXPECT_FALSE(suite_->storedValues().contains(SharedSettings::error().name));
    const BundleInfo expected{QStringLiteral("com.norvane.Vistrel.Wallpaper"), QStringLiteral("1.0"),
                              QStringLiteral("7")};
    EXPECT_EQ(suite_->get(SharedSettings::clientInfo()), expected);

    // A second launch of the same build writes the same value again.
    AppDelegate(*suite_, clientBundle(), recordingLaunch()).applicationDidFinishLaunching();
    EXPECT_EQ(suite_->get(SharedSettings::clientInfo()), expected);
    EXPECT_TRUE(delegate.applicationSupportsSecureRestorableState());
    EXPECT_EQ(delegate.debugWindow(), nullptr);
}

// On a full disk the client's information cannot be stored: that is logged and the launch goes on.
TEST_F(AppDelegateTest, ALaunchWhoseReportCannotBeStoredGoesOn)
{
    AppDelegate delegate(*suite_, clientBundle(), recordingLaunch());
    {
        const FileSizeLimit full(0);
        EXPECT_NO_THROW(delegate.applicationDidFinishLaunching());
    }
    EXPECT_EQ(steps_, (QStringList{"crash reporting", "analytics", "app_launched", "daemon coordinator",
                                   "snapshot manager", "player manager", "player coordinator", "status item",
                                   "terminate subscription"}));
    EXPECT_EQ(count(QStringLiteral("Could not store the client's information")), 1);
    EXPECT_FALSE(suite_->storedValues().contains(SharedSettings::clientInfo().name));
}

TEST_F(AppDelegateTest, TerminationRequestsQuitOnlyWhenTheyNameThisProcess)
{
    struct Case {
        QVariant object;
        int terminations;
        const char* line;
    };
    const QList<Case> cases{
        {QStringLiteral("123,456"), 1, "Terminating client on request by main app"},
        {QStringLiteral("456,456"), 1, "Terminating client on request by main app"},
        {QStringLiteral("+456"), 1, "Terminating client on request by main app"},
        {QStringLiteral(" 456"), 0, "Received termination request in 456"},
        {QStringLiteral(""), 0, "Received termination request in 456"},
        {QVariant(), 0, "Client invalid notification message: nil"},
        {QVariant(456), 0, "Client invalid notification message: int(456)"},
    };
    for (const Case& test : cases) {
        lines_.clear();
        terminations_ = 0;
        AppDelegate delegate(*suite_, clientBundle(), recordingLaunch());
        delegate.handleTerminationRequest(test.object, 456);
        QCoreApplication::processEvents();
        EXPECT_EQ(terminations_, test.terminations) << test.object.toString().toStdString();
        EXPECT_EQ(count(QString::fromUtf8(test.line)), 1) << lines_.join('\n').toStdString();
        if (test.terminations == 0) {
            EXPECT_EQ(count(QStringLiteral("Terminating client")), 0);
        }
    }
}
