/*
 * These tests drive a StatusItem through its menu and check the resulting titles, icon, tool tip
 * and side effects. The fixture builds a real PlayerManager on shared preferences, then gives the
 * item fakes for the login service, clock, process measurements, URL opener, alerts and quitting.
 * A test changes a fixture field or the manager, advances the manual clock or triggers a menu
 * action, and reads the outcome from the menu or from the recorded lists. Menu items exist only
 * after menuWillOpen, so each test opens the menu before looking up an action.
 */
#include "AppLogger.h"
#include "AppService.h"
#include "ManualClock.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlayerTestSupport.h"
#include "ServiceError.h"
#include "SharedSettings.h"
#include "StatusItem.h"
#include "TemporaryFolderTest.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <gmock/gmock.h>

using namespace PlayerTestSupport;

namespace {

// Stands in for the autostart service and keeps its state in memory. Neither coroutine awaits
// anything, so a call has already changed the status when it returns its task.
class FakeLoginItem : public AppService {
public:
    ServiceStatus status() override { return status_; }
    QCoro::Task<> registerService() override
    {
        // Because this is a coroutine, the exception is kept in the task and reaches whoever
        // awaits it. It is thrown before the assignment below, so a failed registration leaves the
        // old status.
        if (fails) {
            throw ServiceError(ServiceError::Code::loginItemFailed,
                               QStringLiteral("autostart folder is read-only"));
        }
        status_ = ServiceStatus::enabled;
        co_return;
    }
    QCoro::Task<> unregister() override
    {
        status_ = ServiceStatus::notRegistered;
        co_return;
    }

    // Affects registration only; unregistering still succeeds while it is set.
    bool fails = false;
    ServiceStatus status_ = ServiceStatus::notRegistered;
};

// Owns everything the status item refers to. The callbacks capture this fixture, so changing a
// field changes what the item sees at its next reading.
class StatusItemTest : public TemporaryFolderTest {
protected:
    StatusItemTest()
    {
        // The sink is global to AppLogger and captures this fixture, which is why the destructor
        // has to replace it.
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_ << entry.line; });
        suite_ = std::make_unique<Preferences>(SharedSettings::suiteName());
        // The defaults go in before the manager is built on the same preferences.
        SharedSettings::registerDefaults(*suite_);
        screens_.setScreens({screenA});
        manager_ = std::make_unique<PlayerManager>(*suite_, screens_, clock_);
        PlayerConfiguration configuration;
        // Playing is set before the item exists, so every test starts with the filled icon and a
        // "Stop Wallpaper" entry.
        configuration.playbackState = PlaybackState::playing;
        configuration.mirrored = queue({QStringLiteral("a")});
        manager_->setConfiguration(configuration);
        // The services are matched by position, so the order here must follow the fields of
        // Services. The inner braces group the uptime, CPU time and memory readings.
        item_ = std::make_unique<StatusItem>(StatusItem::Services{
            *manager_,
            login_,
            clock_,
            {[this] { return uptime_; }, [this] { return std::optional<double>(cpu_); },
             [] { return std::optional<quint64>(300ull * 1024 * 1024); }},
            [this](const QUrl& url) {
                opened_ << url;
                return true;
            },
            [this](const QString& title, const QString& text) {
                alerts_ << title + QStringLiteral(": ") + text;
            },
            [this] { ++quits_; },
        });
    }
    ~StatusItemTest() override
    {
        // The item goes first because it was given a reference to the manager, and the manager in
        // turn refers to the preferences, screens and clock, which are still alive here.
        item_.reset();
        manager_.reset();
        AppLogger::setSink({});
    }

    // Lists the menu in order, with "---" for a plain separator. A separator that carries text, as
    // QMenu::addSection creates, is listed by its text instead.
    QStringList titles() const
    {
        QStringList result;
        for (const QAction* action : item_->menu()->actions()) {
            result << (action->isSeparator() && action->text().isEmpty() ? QStringLiteral("---")
                                                                         : action->text());
        }
        return result;
    }
    // Finds the first item with exactly this text, or returns null. The text must be the current
    // one: after stopping, "Stop Wallpaper" is no longer found.
    QAction* action(const QString& text) const
    {
        for (QAction* candidate : item_->menu()->actions()) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        return nullptr;
    }

    QStringList lines_;
    QStringList alerts_;
    QList<QUrl> opened_;
    int quits_ = 0;
    // Uptime and consumed CPU time, both in seconds. The shown percentage comes from how far each
    // moves between two refreshes, so the starting values themselves do not matter.
    double uptime_ = 100;
    double cpu_ = 5;
    ManualClock clock_;
    ManualScreenProvider screens_;
    FakeLoginItem login_;
    std::unique_ptr<Preferences> suite_;
    std::unique_ptr<PlayerManager> manager_;
    std::unique_ptr<StatusItem> item_;
};

} // namespace

TEST_F(StatusItemTest, OpeningBuildsTheTwelveItemsAndRefreshesEverySecondWhileOpen)
{
    // The menu is filled on opening, not on construction.
    EXPECT_TRUE(item_->menu()->actions().isEmpty());
    item_->menuWillOpen();
    EXPECT_EQ(titles(), (QStringList{"Wallpaper", "Stop Wallpaper", "---", "Performance", "CPU: --",
                                     "Memory: 300.0 MB", "---", "Open Vistrel...", "---", "Run at Login",
                                     "---", "Quit Vistrel Wallpaper"}));
    // One sample gives no difference to compute from, hence "--". The reading is also for display
    // only and cannot be chosen.
    EXPECT_FALSE(action(QStringLiteral("CPU: --"))->isEnabled());
    EXPECT_FALSE(action(QStringLiteral("Run at Login"))->isChecked());
    EXPECT_EQ(action(QStringLiteral("Quit Vistrel Wallpaper"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Q));

    uptime_ = 101;
    cpu_ = 6; // a whole core for a second
    clock_.advance(1000);
    EXPECT_EQ(titles()[4], QStringLiteral("CPU: 100%"));
    uptime_ = 102;
    // The new sample is compared with the previous one, not with the opening: 0.1234 s of CPU in 1
    // s gives 12.3%, whereas counting from the opening would give about 56%.
    cpu_ = 6.1234;
    clock_.advance(1000);
    EXPECT_EQ(titles()[4], QStringLiteral("CPU: 12.3%"));

    // Closed: nothing more is measured; the next opening starts again from "--".
    item_->menuDidClose();
    EXPECT_FALSE(item_->isRefreshing());
    // A refresh at this point would compute (7 - 6.1234) / (110 - 102), about 11.0%, so the
    // unchanged 12.3% shows that the timer really stopped.
    uptime_ = 110;
    cpu_ = 7;
    clock_.advance(5000);
    EXPECT_EQ(titles()[4], QStringLiteral("CPU: 12.3%"));
    item_->menuWillOpen();
    EXPECT_EQ(titles()[4], QStringLiteral("CPU: --"));
}

TEST_F(StatusItemTest, TheIconFollowsThePlaybackStateFromTheMenuAndFromElsewhere)
{
    // Checked before any opening, so the icon must be right from construction.
    EXPECT_EQ(item_->view().symbolName(), QStringLiteral("drop.fill"));
    item_->menuWillOpen();
    action(QStringLiteral("Stop Wallpaper"))->trigger();
    EXPECT_EQ(manager_->configuration().playbackState, PlaybackState::stopped);
    EXPECT_EQ(item_->view().symbolName(), QStringLiteral("drop"));
    // The title is checked after a second opening, which brings the menu up to date with the
    // stopped state.
    item_->menuWillOpen();
    EXPECT_EQ(titles()[1], QStringLiteral("Start Wallpaper"));

    // A change made by the main application arrives through the manager, without opening the menu.
    PlayerConfiguration playing = manager_->configuration();
    playing.playbackState = PlaybackState::playing;
    manager_->setConfiguration(playing);
    EXPECT_EQ(item_->view().symbolName(), QStringLiteral("drop.fill"));
    // Different symbol names are not enough: the two states must also give different images at the
    // same size.
    EXPECT_FALSE(StatusItemView::render(PlaybackState::playing, 22) ==
                 StatusItemView::render(PlaybackState::stopped, 22));
}

TEST_F(StatusItemTest, RunAtLoginSwitchesTheLoginItemAndAFailureShowsAnAlert)
{
    item_->menuWillOpen();
    action(QStringLiteral("Run at Login"))->trigger();
    EXPECT_EQ(login_.status(), ServiceStatus::enabled);
    // Reopening makes the check mark reflect the status the service reports, so the next trigger
    // switches it off.
    item_->menuWillOpen();
    EXPECT_TRUE(action(QStringLiteral("Run at Login"))->isChecked());
    action(QStringLiteral("Run at Login"))->trigger();
    EXPECT_EQ(login_.status(), ServiceStatus::notRegistered);

    login_.fails = true;
    item_->menuWillOpen();
    action(QStringLiteral("Run at Login"))->trigger();
    EXPECT_EQ(alerts_,
              QStringList{QStringLiteral("Could not turn on Run at Login: autostart folder is read-only")});
    // The failed registration left the service unregistered, so the entry must not stay checked
    // after the click.
    item_->menuWillOpen();
    EXPECT_FALSE(action(QStringLiteral("Run at Login"))->isChecked());
}

TEST_F(StatusItemTest, OpenVistrelAndQuit)
{
    item_->menuWillOpen();
    action(QStringLiteral("Open Vistrel..."))->trigger();
    EXPECT_EQ(opened_, QList<QUrl>{QUrl(QStringLiteral("vistrel://library"))});
    // The filter matches substrings, so the log line may carry a prefix, but it must appear
    // exactly once.
    EXPECT_EQ(lines_.filter(QStringLiteral("Opening main app at vistrel://library")).size(), 1);
    action(QStringLiteral("Quit Vistrel Wallpaper"))->trigger();
    EXPECT_EQ(quits_, 1);
}

TEST_F(StatusItemTest, AWallpaperTheAgentCannotPlayShowsTheFailureAndNotPlaying)
{
    const QString failure = QStringLiteral("Cannot play Dunes: No such file or directory");
    // One step of a sequence. The cases share one fixture and run in order, so each also tests the
    // change from the state before it.
    struct Case {
        const char* name;
        PlaybackState state;
        std::optional<QString> failure;
        QString symbol;
        QStringList wallpaperSection;
        QString toolTip;
    };
    // The failure appears only while the wanted state is playing; the last case clears it and
    // expects the filled icon back.
    const QList<Case> cases{
        {"playing",
         PlaybackState::playing,
         std::nullopt,
         "drop.fill",
         {"Wallpaper", "Stop Wallpaper", "---"},
         "Vistrel Wallpaper"},
        {"failing",
         PlaybackState::playing,
         failure,
         "drop",
         {"Wallpaper", "Stop Wallpaper", failure, "---"},
         failure},
        // Once stopped, nothing is meant to play, so an old failure is not shown.
        {"stopped",
         PlaybackState::stopped,
         failure,
         "drop",
         {"Wallpaper", "Start Wallpaper", "---"},
         "Vistrel Wallpaper"},
        {"playing again",
         PlaybackState::playing,
         std::nullopt,
         "drop.fill",
         {"Wallpaper", "Stop Wallpaper", "---"},
         "Vistrel Wallpaper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerConfiguration configuration = manager_->configuration();
        configuration.playbackState = c.state;
        manager_->setConfiguration(configuration);
        // The agent writes the text; the icon and the tip follow it without the menu being opened.
        suite_->set(SharedSettings::error(), c.failure);
        EXPECT_EQ(item_->view().symbolName(), c.symbol);
        EXPECT_EQ(item_->item()->toolTip(), c.toolTip);
        item_->menuWillOpen();
        // The expected section ends with its separator, so a missing or surplus line before it is
        // noticed.
        EXPECT_EQ(titles().mid(0, c.wallpaperSection.size()), c.wallpaperSection);
        // The usual section has three entries in a menu of twelve. The failing case has four, so
        // 12 + (4 - 3) = 13.
        EXPECT_EQ(titles().size(), 12 + (c.wallpaperSection.size() - 3));
        item_->menuDidClose();
    }
    // The last case left the state at playing, so storing the failure again is enough to bring its
    // line back.
    suite_->set(SharedSettings::error(), std::optional<QString>(failure));
    item_->menuWillOpen();
    const QAction* line = action(failure);
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isEnabled());
}
