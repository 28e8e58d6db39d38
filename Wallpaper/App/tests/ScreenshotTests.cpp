#include "AppLogger.h"
#include "AppService.h"
#include "CoordinatorDoubles.h"
#include "DebugWindow.h"
#include "DebugWindowLoader.h"
#include "EventWait.h"
#include "ManualClock.h"
#include "ManualScreenProvider.h"
#include "PlayerCoordinator.h"
#include "PlayerManager.h"
#include "PlayerTestSupport.h"
#include "SharedSettings.h"
#include "StatusItem.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QMenu>
#include <QQuickItem>
#include <gtest/gtest.h>

using namespace CoordinatorDoubles;
using namespace PlayerTestSupport;

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

class StoppedLoginItem : public AppService {
public:
    ServiceStatus status() override { return ServiceStatus::enabled; }
    QCoro::Task<> registerService() override { co_return; }
    QCoro::Task<> unregister() override { co_return; }
};

// How many distinct colours a sample of the image holds: a drawn view has many, an empty one one.
int colours(const QImage& image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            seen.insert(image.pixel(x, y));
        }
    }
    return int(seen.size());
}

class ScreenshotTest : public TemporaryFolderTest, protected CoordinatorHarness {
protected:
    ScreenshotTest()
    {
        QDir().mkpath(screenshots);
        PlayerConfiguration configuration;
        configuration.mode = DisplayMode::individual;
        configuration.playbackState = PlaybackState::playing;
        configuration.individual = {{uuidA, queue({QStringLiteral("aurora")})},
                                    {uuidB, queue({QStringLiteral("tides")}, 0, true)}};
        manager_->setConfiguration(configuration);
        manager_->update();
        coordinator_ = std::make_unique<PlayerCoordinator>(
            services(26, [this](const ScreenInfo& screen, std::shared_ptr<PlayerModel>, bool isPrimary) {
                auto player = std::make_unique<FakePlayer>(screen, isPrimary, log_);
                player->actualState = PlaybackState::playing;
                return player;
            }));
        clock_.advance(2000);
    }
    ~ScreenshotTest() override
    {
        coordinator_.reset();
        manager_.reset();
    }

    QStringList log_;
    std::unique_ptr<PlayerCoordinator> coordinator_;
};

} // namespace

TEST_F(ScreenshotTest, DiagnosticsWindow)
{
    FakeDaemonManager daemon;
    daemon.setStatus(DaemonStatus::connected);
    daemons_.setDaemonManager(&daemon);
    // From the module in the agent's bundle, as the agent opens it.
    const std::unique_ptr<DebugWindow> loaded =
        DebugWindowLoader::load(QStringLiteral(VISTREL_AGENT_BUNDLE),
                                {*coordinator_, *manager_, daemons_, *suite_, screens_, clock_, {}});
    ASSERT_TRUE(loaded);
    DebugWindow& window = *loaded;
    ASSERT_TRUE(window.rootObject()) << "the view did not load";
    window.resize(1000, 860);
    for (const char* line :
         {"[main] 📺 Reconciling with 2 player models", "[main] 📺 🆕 Creating player for DP-1",
          "[main] 📺 ✅ Created player for DP-1, isPrimary=true",
          "[main] 📺 Reconciliation complete - 2 active players"}) {
        window.debugView()->appendLog(QString::fromUtf8(line));
    }
    window.show();
    ASSERT_TRUE(processEventsUntil([&] { return window.isExposed(); }));
    processEventsUntil([] { return false; }, 300);
    const QImage image = window.grabWindow();
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(colours(image), 20);
    // The log panel is dark text on grey, whose smoothing tints edges red and blue but never green: its
    // green is the "✅" of the third line, which a machine without a colour emoji font draws as an
    // empty box.
    int green = 0;
    for (int y = 90; y < image.height(); ++y) {
        for (int x = image.width() / 2; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            green += pixel.green() > pixel.red() + 50 && pixel.green() > pixel.blue() + 50 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 20) << "the log lines' emoji are not drawn in colour";
    EXPECT_TRUE(image.save(screenshots + QStringLiteral("/diagnostics-window.png")));
    daemons_.setDaemonManager(nullptr);
}

TEST_F(ScreenshotTest, ADiagnosticsWindowWithoutItsModuleIsAnErrorNotACrash)
{
    QStringList lines;
    AppLogger::setSink([&](const AppLogger::Entry& entry) { lines << entry.line; });
    EXPECT_FALSE(
        DebugWindowLoader::load(path(QStringLiteral("Empty.app")),
                                {*coordinator_, *manager_, daemons_, *suite_, screens_, clock_, {}}));
    AppLogger::setSink({});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("Could not open the diagnostics window: ")))
        << lines.first().toStdString();
}

TEST_F(ScreenshotTest, TrayMenu)
{
    StoppedLoginItem login;
    StatusItem item({*manager_,
                     login,
                     clock_,
                     {[] { return 1.0; }, [] { return std::optional<double>(0.1); },
                      [] { return std::optional<quint64>(182ull * 1024 * 1024); }},
                     {},
                     {},
                     {}});
    item.menu()->popup(QPoint(40, 40));
    ASSERT_TRUE(processEventsUntil([&] { return item.menu()->isVisible(); }));
    processEventsUntil([] { return false; }, 300);
    const QImage image = item.menu()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(colours(image), 3);
    EXPECT_TRUE(image.save(screenshots + QStringLiteral("/tray-menu.png")));
    EXPECT_TRUE(StatusItemView::render(PlaybackState::playing, 64)
                    .save(screenshots + QStringLiteral("/tray-icon-playing.png")));
    item.menu()->hide();
}
