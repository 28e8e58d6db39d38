#include "CompletionArtworkModel.h"
#include "EventWait.h"
#include "HorizontalDaemonOnboardingModel.h"
#include "LoginItemPreviewModel.h"
#include "ManualClock.h"
#include "ServiceError.h"
#include "ServicesTest.h"
#include "SystemdDouble.h"
#include "SystemdLoginItemsSettings.h"

#include <QCoroTimer>
#include <QTimer>

namespace {

using Phase = DaemonOnboardingPhase;
using Step = LoginItemPreviewModel::AnimationPhase;

TEST(DaemonOnboardingPhaseTest, PhasesAreEqualByCaseAndErrorText)
{
    EXPECT_EQ(Phase::needsInstall(), Phase::needsInstall());
    EXPECT_EQ(Phase::needsInstall(QStringLiteral("a")), Phase::needsInstall(QStringLiteral("a")));
    EXPECT_FALSE(Phase::needsInstall(QStringLiteral("a")) == Phase::needsInstall(QStringLiteral("b")));
    EXPECT_FALSE(Phase::needsInstall() == Phase::needsInstall(QString()));
    EXPECT_FALSE(Phase::awaitingApproval() == Phase::completed());
    struct Case {
        Phase phase;
        std::optional<QString> errorLine;
        bool button;
    };
    for (const Case& test : {Case{Phase::needsInstall(), std::nullopt, false},
                             Case{Phase::needsInstall(QString()), QStringLiteral("Error: "), false},
                             Case{Phase::needsInstall(QStringLiteral("denied")), QStringLiteral("Error: denied"), false},
                             Case{Phase::awaitingApproval(), std::nullopt, true},
                             Case{Phase::completed(), std::nullopt, false}}) {
        SCOPED_TRACE(test.phase.title().toStdString());
        EXPECT_EQ(test.phase.errorLine(), test.errorLine);
        EXPECT_EQ(test.phase.showsOpenSettings(), test.button);
    }
    EXPECT_EQ(Phase::awaitingApproval().title(), QStringLiteral("Approve Background Item"));
    EXPECT_EQ(Phase::completed().message(),
              QStringLiteral("Vistrel is now ready to keep the system wallpaper stores up to date."));
}

TEST(LoginItemPreviewModelTest, OneCycleMovesPressesTurnsOnFadesAndGoesHome)
{
    ManualClock clock;
    LoginItemPreviewModel preview(clock, nullptr);
    EXPECT_FALSE(preview.hasPendingTick()) << "nothing runs before it is shown";
    preview.setRunning(true);
    struct Moment {
        qint64 at;
        Step phase;
        bool showCursor;
        bool clickDown;
        bool isOn;
        QPointF cursor;
    };
    const QPointF home = LoginItemPreviewModel::homePosition;
    const QPointF onSwitch = LoginItemPreviewModel::switchPosition;
    qint64 now = 0;
    for (int cycle = 0; cycle < 2; ++cycle) {
        const qint64 start = cycle * 4300;
        for (const Moment& moment : {Moment{start + 299, cycle ? Step::idle : Step::idle, false, false, false, home},
                                     Moment{start + 300, Step::moveCursorIn, true, false, false, onSwitch},
                                     Moment{start + 1499, Step::moveCursorIn, true, false, false, onSwitch},
                                     Moment{start + 1500, Step::click, true, true, false, onSwitch},
                                     Moment{start + 1700, Step::pause, true, false, true, onSwitch},
                                     Moment{start + 3700, Step::fadeOut, false, false, false, onSwitch},
                                     Moment{start + 4300, Step::idle, false, false, false, home}}) {
            SCOPED_TRACE(moment.at);
            if (moment.at > now) {
                clock.advance(moment.at - now);
                now = moment.at;
            } else if (moment.at < now) {
                continue;
            }
            EXPECT_EQ(preview.phase(), moment.phase);
            EXPECT_EQ(preview.showCursor(), moment.showCursor);
            EXPECT_EQ(preview.clickDown(), moment.clickDown);
            EXPECT_EQ(preview.isOn(), moment.isOn);
            EXPECT_EQ(preview.cursorPosition(), moment.cursor);
        }
    }
}

TEST(LoginItemPreviewModelTest, HidingEndsTheCycleAndShowingStartsAFreshOne)
{
    ManualClock clock;
    LoginItemPreviewModel preview(clock, nullptr);
    preview.setRunning(true);
    clock.advance(1700);
    ASSERT_TRUE(preview.isOn());
    preview.setRunning(false);
    EXPECT_FALSE(preview.hasPendingTick());
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(10000);
    EXPECT_EQ(preview.phase(), Step::pause) << "nothing moves while hidden";
    preview.setRunning(true);
    EXPECT_FALSE(preview.isOn());
    EXPECT_EQ(preview.phase(), Step::idle);
    EXPECT_EQ(clock.pendingCount(), 1) << "one cycle, not two";
    clock.advance(300);
    EXPECT_EQ(preview.phase(), Step::moveCursorIn);
}

TEST(CompletionArtworkModelTest, TheCheckmarkComesAfterOneSecond)
{
    ManualClock clock;
    CompletionArtworkModel artwork(clock, nullptr);
    clock.advance(999);
    EXPECT_FALSE(artwork.showCheckmark());
    clock.advance(1);
    EXPECT_TRUE(artwork.showCheckmark());
}

// The daemon of a bundle in the test's folder, registered through the systemd double.
class OpenSettingsTest : public ServicesTest {
protected:
    OpenSettingsTest()
    {
        const QString daemons = makeFolder(QStringLiteral("Test.app/Contents/Library/LaunchDaemons"));
        writeFile(QStringLiteral("Test.app/Contents/Library/LaunchDaemons/com.norvane.VistrelDaemon.plist"), "<plist/>");
        writeFile(QStringLiteral("Test.app/Contents/Library/LaunchDaemons/com.norvane.VistrelDaemon.service"), "[Unit]\n");
        plist_ = daemons + QStringLiteral("/com.norvane.VistrelDaemon.plist");
    }
    SystemdLoginItemsSettings loginItems()
    {
        return SystemdLoginItemsSettings(std::make_unique<SystemdDaemonService>(plist_, systemd_));
    }

    QString plist_;
    SystemdDouble systemd_;
};

TEST_F(OpenSettingsTest, OpenSettingsEnablesTheDaemonUnitOnceAtATime)
{
    SystemdLoginItemsSettings settings = loginItems();
    HorizontalDaemonOnboardingModel card(settings, alerts_, nullptr);
    card.openSettings();
    ASSERT_TRUE(processEventsUntil([&] { return !card.isAsking(); }));
    EXPECT_EQ(systemd_.calls(), QStringList{QStringLiteral("enable ") + settings.daemon().unitFilePath()});
    EXPECT_TRUE(alerts_.errors.isEmpty());
    EXPECT_EQ(card.phaseName(), QStringLiteral("awaitingApproval"));
}

TEST_F(OpenSettingsTest, ARefusalShowsTheErrorAndTheCommands)
{
    systemd_.setEnableFails(true);
    SystemdLoginItemsSettings settings = loginItems();
    HorizontalDaemonOnboardingModel card(settings, alerts_, nullptr);
    card.openSettings();
    ASSERT_TRUE(processEventsUntil([&] { return alerts_.errors.size() == 1; }));
    EXPECT_TRUE(alerts_.errors.first().startsWith(QStringLiteral("Error: systemctl enable failed"))) << alerts_.errors.first().toStdString();
    EXPECT_TRUE(alerts_.errors.first().contains(
        QStringLiteral("sudo systemctl enable --now com.norvane.VistrelDaemon.service")));
    EXPECT_TRUE(alerts_.errors.first().contains(QStringLiteral("usermod -aG vistrel")));
    EXPECT_EQ(card.phaseName(), QStringLiteral("awaitingApproval"));
}

// Answers after a while, so that a second press finds the first one still asking.
class SlowLoginItems : public LoginItemsSettings {
public:
    QCoro::Task<> openSystemSettingsLoginItems() override
    {
        ++asks;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(200);
        co_await timer;
    }
    int asks = 0;
};

TEST_F(OpenSettingsTest, ASecondPressWhileOneAsksDoesNothing)
{
    SlowLoginItems slow;
    HorizontalDaemonOnboardingModel card(slow, alerts_, nullptr);
    card.openSettings();
    EXPECT_TRUE(card.isAsking());
    card.openSettings();
    ASSERT_TRUE(processEventsUntil([&] { return !card.isAsking(); }));
    EXPECT_EQ(slow.asks, 1);
    card.openSettings();
    ASSERT_TRUE(processEventsUntil([&] { return !card.isAsking(); }));
    EXPECT_EQ(slow.asks, 2);
}

} // namespace
