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
#include "TextStyles.h"

#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QQuickItem>
#include <QScreen>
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

    std::unique_ptr<DebugWindow> openDiagnostics();

    QStringList log_;
    std::unique_ptr<PlayerCoordinator> coordinator_;
};

// Every item below `item`, through the item tree (a repeater's items have no object parent).
void collect(QQuickItem* item, QList<QQuickItem*>& items)
{
    for (QQuickItem* child : item->childItems()) {
        items.append(child);
        collect(child, items);
    }
}

QList<QQuickItem*> allItems(QQuickItem* root)
{
    QList<QQuickItem*> items;
    collect(root, items);
    return items;
}

// Every item of the view named `name`, in the order the view lays them out.
QList<QQuickItem*> named(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> items;
    for (QQuickItem* item : allItems(root)) {
        if (item->objectName() == name) {
            items.append(item);
        }
    }
    std::sort(items.begin(), items.end(), [root](QQuickItem* a, QQuickItem* b) {
        return a->mapToItem(root, QPointF()).y() < b->mapToItem(root, QPointF()).y();
    });
    return items;
}

// The top and bottom of an item in the view's coordinates.
double top(QQuickItem* root, QQuickItem* item)
{
    return item->mapToItem(root, QPointF()).y();
}

double bottom(QQuickItem* root, QQuickItem* item)
{
    return top(root, item) + item->height();
}

} // namespace

// The diagnostics window from the module in the agent's bundle, as the agent opens it, at a size that
// shows every panel.
std::unique_ptr<DebugWindow> ScreenshotTest::openDiagnostics()
{
    std::unique_ptr<DebugWindow> window =
        DebugWindowLoader::load(QStringLiteral(VISTREL_AGENT_BUNDLE),
                                {*coordinator_, *manager_, daemons_, *suite_, screens_, clock_, {}});
    if (window && window->rootObject()) {
        window->resize(1000, 860);
    }
    return window;
}

TEST_F(ScreenshotTest, DiagnosticsWindow)
{
    FakeDaemonManager daemon;
    daemon.setStatus(DaemonStatus::connected);
    daemons_.setDaemonManager(&daemon);
    const std::unique_ptr<DebugWindow> loaded = openDiagnostics();
    ASSERT_TRUE(loaded);
    DebugWindow& window = *loaded;
    ASSERT_TRUE(window.rootObject()) << "the view did not load";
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

TEST_F(ScreenshotTest, TheDiagnosticsViewKeepsItsInsetsSpacingsAndTextStyles)
{
    const std::unique_ptr<DebugWindow> window = openDiagnostics();
    ASSERT_TRUE(window && window->rootObject());
    window->show();
    ASSERT_TRUE(processEventsUntil([&] { return window->isExposed(); }));
    QQuickItem* root = window->rootObject();
    ASSERT_TRUE(processEventsUntil([&] { return window->debugView()->playerDetails().size() == 2; }));
    processEventsUntil([] { return false; }, 100);
    const auto one = [root](const char* name) {
        const QList<QQuickItem*> items = named(root, QString::fromUtf8(name));
        return items.isEmpty() ? nullptr : items.first();
    };
    for (const char* name : {"title", "headerRow", "splitView", "modelsBox", "systemBox", "daemonBox",
                             "messagesBox", "playbackRow"}) {
        ASSERT_TRUE(one(name)) << name;
    }

    const QFont title = one("title")->property("font").value<QFont>();
    EXPECT_EQ(title.pixelSize(), 17) << "the title 2 style";
    EXPECT_TRUE(title.bold());
    EXPECT_EQ(top(root, one("splitView")) - bottom(root, one("headerRow")), 32)
        << "the header's standard inset below it, then the stack's 16";

    const struct {
        const char* box;
        double inset;
    } boxes[] = {{"modelsBox", 12}, {"systemBox", 16}, {"daemonBox", 16}, {"messagesBox", 16}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.box);
        for (const char* side : {"leftPadding", "rightPadding", "bottomPadding"}) {
            EXPECT_EQ(one(box.box)->property(side).toDouble(), box.inset) << side;
        }
    }

    // Two models and two players (the fixture), each entry followed by a divider but the last.
    const QList<QQuickItem*> models = named(root, QStringLiteral("modelEntry"));
    const QList<QQuickItem*> modelDividers = named(root, QStringLiteral("modelDivider"));
    ASSERT_EQ(models.size(), 2);
    ASSERT_EQ(modelDividers.size(), 2);
    EXPECT_TRUE(modelDividers[0]->isVisible());
    EXPECT_FALSE(modelDividers[1]->isVisible());
    EXPECT_EQ(top(root, modelDividers[0]) - bottom(root, models[0]), 4 + 12) << "inset 4, then 12 apart";
    EXPECT_EQ(top(root, models[1]) - bottom(root, modelDividers[0]), 12 + 4);
    const QList<QQuickItem*> players = named(root, QStringLiteral("playerEntry"));
    const QList<QQuickItem*> playerDividers = named(root, QStringLiteral("playerDivider"));
    ASSERT_EQ(players.size(), 2);
    ASSERT_EQ(playerDividers.size(), 2);
    EXPECT_EQ(top(root, playerDividers[0]) - bottom(root, players[0]), 8);
    EXPECT_EQ(top(root, players[1]) - bottom(root, playerDividers[0]), 8);

    // The arrangement and its players' lines belong to the playback block, 4 apart.
    const QList<QQuickItem*> lines = named(root, QStringLiteral("arrangementLine"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(top(root, lines[0]) - bottom(root, one("playbackRow")), 4);
    EXPECT_EQ(top(root, lines[1]) - bottom(root, lines[0]), 4);
    EXPECT_EQ(top(root, lines[2]) - bottom(root, lines[1]), 4);

    // Captions and headlines in the desktop's styles; caption 2 is the caption's size at medium weight.
    EXPECT_EQ(TextStyles::caption2, TextStyles::caption);
    EXPECT_EQ(TextStyles::caption2Weight, QFont::Medium);
    int headlines = 0;
    int captions2 = 0;
    for (QQuickItem* item : allItems(root)) {
        const QString text = item->property("text").toString();
        if (item->objectName() == QStringLiteral("arrangementLine") ||
            text == QStringLiteral("Should Exist") || text.startsWith(QStringLiteral("Frame: "))) {
            const QFont font = item->property("font").value<QFont>();
            EXPECT_EQ(font.pixelSize(), TextStyles::caption2) << text.toStdString();
            EXPECT_EQ(font.weight(), TextStyles::caption2Weight) << text.toStdString();
            ++captions2;
        }
        if (text == QStringLiteral("Model State") || text == QStringLiteral("Live System Logs") ||
            text.startsWith(QStringLiteral("Screen 1: "))) {
            const QFont font = item->property("font").value<QFont>();
            EXPECT_EQ(font.pixelSize(), 13) << text.toStdString();
            EXPECT_EQ(font.weight(), QFont::DemiBold) << text.toStdString();
            ++headlines;
        }
        if (text.startsWith(QStringLiteral("Last Update: ")) || text.startsWith(QStringLiteral("Type: "))) {
            EXPECT_EQ(item->property("font").value<QFont>().pixelSize(), 10) << text.toStdString();
        }
    }
    EXPECT_EQ(headlines, 3);
    EXPECT_EQ(captions2, 3 + 2 + 2) << "the arrangement lines, the two tags and the two frame lines";
}

TEST_F(ScreenshotTest, TheDiagnosticsWindowOpensWideEnoughForBothPanesAtTheTopRight)
{
    const std::unique_ptr<DebugWindow> window =
        DebugWindowLoader::load(QStringLiteral(VISTREL_AGENT_BUNDLE),
                                {*coordinator_, *manager_, daemons_, *suite_, screens_, clock_, {}});
    ASSERT_TRUE(window && window->rootObject());
    // 600 points asked for; the panes need 400 and 300, the handle and the insets.
    EXPECT_EQ(window->minimumWidth(), 16 + 400 + 6 + 300 + 16);
    EXPECT_EQ(window->size(), QSize(window->minimumWidth(), 800));
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->position(), QPoint(visible.right() + 1 - window->width() - 20, visible.y() + 20));
    window->show();
    ASSERT_TRUE(processEventsUntil([&] { return window->isExposed(); }));
    processEventsUntil([] { return false; }, 100);
    QQuickItem* root = window->rootObject();
    const QList<QQuickItem*> messages = named(root, QStringLiteral("messagesBox"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_LE(messages[0]->mapToItem(root, QPointF(messages[0]->width(), 0)).x(), window->width() - 16)
        << "the log pane lies inside the window, its inset kept";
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
