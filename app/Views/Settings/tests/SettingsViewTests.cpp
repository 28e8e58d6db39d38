#include "AerialManager.h"
#include "AerialStorePaths.h"
#include "Analytics.h"
#include "AppSettings.h"
#include "Appearance.h"
#include "BrowserRoute.h"
#include "DeepLink.h"
#include "Fixtures.h"
#include "ManifestFixtures.h"
#include "Palette.h"
#include "QuickItemSearch.h"
#include "ScreenshotRegions.h"
#include "SettingsEnvironment.h"
#include "SharedSettings.h"
#include "ShellServicesTest.h"
#include "SteppingAnimationDriver.h"
#include "SystemdDouble.h"
#include "SystemdLoginItemsSettings.h"
#include "VistrelWindowController.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "ShellQmlPlugins.h"

namespace {

// Runs one of the suite's command-line tools to its end, the page's event loop running meanwhile as it
// would beside another process (the tool may wait for the store the page is still writing), and returns
// what it printed.
QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    const std::string command = (QStringList{program} + arguments).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return process.state() == QProcess::NotRunning; }, 60000)) << command;
    EXPECT_EQ(process.exitCode(), 0) << command << "\n" << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// Writes a suite key the way the wallpaper agent does, from a process of its own.
void writeSuiteKeyFromAnotherProcess(const QString& key, const QString& json)
{
    runTool(QStringLiteral(VISTREL_DEFAULTS_PATH), {"write", SharedSettings::suiteName(), key, json});
}

// The Settings page in the application's window, opened by its route.
class SettingsViewTest : public ShellServicesTest {
protected:
    SettingsViewTest() { SharedSettings::registerDefaults(suite_); }
    ~SettingsViewTest() override { Appearance::shared().forceDark(std::nullopt); }

    void open()
    {
        launch();
        showSettings();
    }
    void launch()
    {
        delegate().applicationWillFinishLaunching();
        delegate().applicationDidFinishLaunching();
    }
    void showSettings()
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        delegate_->open(DeepLink::fromRoute(QStringLiteral("settings")));
        ASSERT_TRUE(processEventsUntil([&] { return item("settingsContent") != nullptr; }));
        QTest::qWait(500);
    }
    QQuickWindow& window() { return *delegate_->windowController()->window(); }
    QQuickItem* item(const QString& name) { return findVisibleItem(window().contentItem(), name); }
    QQuickItem* text(const QString& shown) { return findVisibleText(window().contentItem(), shown); }
    void click(QQuickItem* target)
    {
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(&window(), Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }
    // The window's pixel halfway down the sidebar, between its top and bottom rows.
    QColor sidebarTone()
    {
        QQuickItem* sidebar = item("sidebarBackground");
        EXPECT_NE(sidebar, nullptr);
        if (!sidebar) {
            return {};
        }
        const QImage shot = window().grabWindow();
        const QPointF middle = sidebar->mapToScene(QPointF(sidebar->width() / 2, sidebar->height() / 2));
        return shot.pixelColor((middle * shot.devicePixelRatio()).toPoint());
    }
    // Every text shown under an item, itself included.
    static QStringList shownTexts(QQuickItem* root)
    {
        QStringList texts;
        if (root == nullptr || !root->isVisible()) {
            return texts;
        }
        if (const QString shown = root->property("text").toString(); !shown.isEmpty()) {
            texts.append(shown);
        }
        for (QQuickItem* child : root->childItems()) {
            texts += shownTexts(child);
        }
        return texts;
    }
    void save(const QString& name, const QMap<QString, QRectF>& regions)
    {
        QTest::qWait(400);
        EXPECT_TRUE(saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), name, window().grabWindow(), regions));
    }
};

TEST_F(SettingsViewTest, TheGroupsShowInOrderAndTheSwitchRemovesTheSystemWallpapers)
{
    open();
    QQuickItem* lockScreen = item("lockScreenGroup");
    ASSERT_NE(lockScreen, nullptr);
    ASSERT_NE(item("customWallpapersRow"), nullptr);
    // The page speaks of what the system does here: no Mac, no lock screen that plays.
    const QStringList shown = shownTexts(item("settingsContent"));
    EXPECT_TRUE(shown.contains("Keep System Wallpapers Up to Date"));
    for (const QString& line : shown) {
        EXPECT_FALSE(line.contains(QRegularExpression("\\bMac\\b|Lock Screen"))) << line.toStdString();
    }
    QQuickItem* privacy = item("privacyGroup");
    ASSERT_NE(privacy, nullptr);
    EXPECT_LT(boundsInScene(lockScreen).top(), boundsInScene(text("Hide content with specific tags")).top());
    EXPECT_LT(boundsInScene(text("Hide content with specific tags")).top(), boundsInScene(text("Personalize Discover")).top());
    EXPECT_LT(boundsInScene(text("Personalize Discover")).top(), boundsInScene(text("Share usage analytics")).top());
    EXPECT_EQ(item("backgroundItemStep"), nullptr);
    EXPECT_GT(sidebarTone().lightness(), 200) << "a light sidebar under the light appearance";
    save("settings-modern", {{"lockScreen", boundsInScene(lockScreen)}, {"sidebar", boundsInScene(item("sidebar"))}});

    click(item("wallpaperInfo"));
    const QString explanation =
        QStringLiteral("Vistrel's custom wallpapers are currently added to the system wallpaper "
                       "stores. To remove them, turn off Keep System Wallpapers Up "
                       "to Date above.");
    ASSERT_TRUE(processEventsUntil([&] { return text(explanation) != nullptr; }));
    EXPECT_TRUE(QRectF(QPointF(0, 0), window().size()).contains(boundsInScene(text(explanation))))
        << "the popover opens inside the window";
    save("settings-popover", {{"button", boundsInScene(item("wallpaperInfo"))}});
    QTest::keyClick(&window(), Qt::Key_Escape);

    // The row fades out while the group shrinks round the switch.
    QQuickItem* wallpapers = item("customWallpapersSlot");
    ASSERT_NE(wallpapers, nullptr);
    QSignalSpy fading(wallpapers, SIGNAL(animatingChanged()));
    const qreal openHeight = lockScreen->height();
    click(item("switch:Keep System Wallpapers Up to Date"));
    EXPECT_FALSE(suite_.get(SharedSettings::enableAerialCreation()));
    ASSERT_TRUE(processEventsUntil([&] { return item("customWallpapersRow") == nullptr; }));
    EXPECT_EQ(fading.count(), 2) << "the row left through its animation";
    // The group's own resize may still be on its way.
    EXPECT_TRUE(processEventsUntil([&] { return lockScreen->height() < openHeight - 20; }))
        << lockScreen->height() << " of " << openHeight;
    save("settings-off", {{"lockScreen", boundsInScene(lockScreen)}});
}

TEST_F(SettingsViewTest, ATagTypedWithReturnBecomesAChipAndItsCrossRemovesIt)
{
    standard_.set(AppSettings::enableTagBlocking(), true);
    open();
    ASSERT_NE(item("tagDescription"), nullptr);
    QQuickItem* field = item("newTag");
    ASSERT_NE(field, nullptr);
    click(field);
    for (const char key : std::string("  Rainy Day ")) {
        QTest::keyClick(&window(), key);
    }
    QTest::keyClick(&window(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil(
        [&] { return standard_.get(AppSettings::blockedTags()).contains(QStringLiteral("rainy day")); }));
    EXPECT_EQ(field->property("text").toString(), QString());
    field->setProperty("text", QStringLiteral("<b>x</b>"));
    click(item("addTag"));
    ASSERT_TRUE(processEventsUntil([&] { return text("<b>x</b>") != nullptr; }));
    EXPECT_EQ(text("<b>x</b>")->property("textFormat").toInt(), int(Qt::PlainText));
    save("settings-tags", {{"chips", boundsInScene(item("tagChips"))}});

    QList<QQuickItem*> chips = findVisibleItems(window().contentItem(), QStringLiteral("tagChip"));
    ASSERT_EQ(chips.size(), 3);
    // Chips added while the page shows grow in; the one there on opening did not.
    QQuickItem* added = text("<b>x</b>")->parentItem()->parentItem();
    EXPECT_TRUE(added->property("animates").toBool());
    click(findItem(chips.first(), QStringLiteral("removeTag")));
    ASSERT_TRUE(processEventsUntil([&] { return standard_.get(AppSettings::blockedTags()).size() == 2; }));
    EXPECT_FALSE(standard_.get(AppSettings::blockedTags()).contains(QStringLiteral("<b>x</b>")));
    // The removed chip shrinks and fades where it stood, then goes.
    QQuickItem* leaving = item("departingTagChip");
    ASSERT_NE(leaving, nullptr);
    EXPECT_EQ(findItem(leaving, QStringLiteral("tagText"))->property("text").toString(), "<b>x</b>");
    ASSERT_TRUE(processEventsUntil([&] { return item("departingTagChip") == nullptr; }));
    EXPECT_EQ(findVisibleItems(window().contentItem(), QStringLiteral("tagChip")).size(), 2);

    // Blocking off: the line under the group fades and moves up out of its place, then goes.
    QQuickItem* descriptionSlot = item("tagDescriptionSlot");
    ASSERT_NE(descriptionSlot, nullptr);
    QSignalSpy moving(descriptionSlot, SIGNAL(animatingChanged()));
    click(item("switch:Hide content with specific tags"));
    ASSERT_TRUE(processEventsUntil([&] { return item("tagDescription") == nullptr; }));
    EXPECT_EQ(moving.count(), 2) << "the line left through its animation";
    EXPECT_EQ(descriptionSlot->implicitHeight(), 0);
}

TEST_F(SettingsViewTest, PrivacyAndDarkAppearance)
{
    Appearance::shared().forceDark(true);
    open();
    QQuickItem* privacy = item("privacyGroup");
    ASSERT_NE(privacy, nullptr);
    // Both switches start on; the page says where the user decides that nothing leaves the machine
    // unless the build is set up to send it.
    EXPECT_TRUE(item("switch:Share usage analytics")->property("checked").toBool());
    const QQuickItem* note =
        text(QStringLiteral("Usage data and crash reports are sent only when this build is "
                            "configured to send them; turn these off to send nothing."));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(boundsInScene(privacy).contains(boundsInScene(note)));
    click(item("switch:Share usage analytics"));
    ASSERT_TRUE(processEventsUntil([&] { return suite_.get(Analytics::optOut()); }));
    EXPECT_LT(sidebarTone().lightness(), 60) << "the sidebar follows the dark appearance as its labels do";
    save("settings-dark", {{"privacy", boundsInScene(privacy)}, {"sidebar", boundsInScene(item("sidebar"))}});
    save("settings-privacy", {{"privacy", boundsInScene(privacy)}});
}

// The page over a real modern store in the test's folder, with two aerials staged by the command-line tool.
class StagedAerialsSettingsViewTest : public SettingsViewTest {
protected:
    StagedAerialsSettingsViewTest()
    {
        writeFile(QDir(path()).relativeFilePath(paths_.modernManifestPath), ManifestFixtures::systemOnly());
    }
    void openOverTheStore()
    {
        launch();
        SettingsEnvironment environment = SettingsEnvironment::current();
        environment.aerialManager = [this](AerialSystemMode) -> AerialManager& { return modern_; };
        SettingsEnvironment::set(environment);
        showSettings();
    }
    QJsonArray stagedIds()
    {
        const QByteArray shown = runTool(QStringLiteral(VISTREL_AERIAL_COMMAND), {"show", "--root", root_});
        return QJsonDocument::fromJson(shown).object().value(QStringLiteral("stagedIds")).toArray();
    }

    const QString root_ = path(QStringLiteral("system"));
    const AerialStorePaths paths_{root_};
    AerialManager modern_{AerialSystemMode::modern, AerialEnvironment{root_, 26}};
};

TEST_F(StagedAerialsSettingsViewTest, TurningLockScreenSupportOffRemovesWhatTheToolStaged)
{
    const QString video = Fixtures::path(QStringLiteral("h264.mp4"));
    struct Case {
        const char* name;
        bool fromAnotherProcess;
    };
    openOverTheStore();
    for (const Case& test : {Case{"the switch", false}, Case{"vistrel-defaults", true}}) {
        SCOPED_TRACE(test.name);
        suite_.set(SharedSettings::enableAerialCreation(), true);
        runTool(QStringLiteral(VISTREL_AERIAL_COMMAND), {"stage", "--root", root_, "--id", "clip-a", "--title",
                                                         "Clip A", "--video", video, "--id", "clip-b", "--title",
                                                         "Clip B", "--video", video});
        ASSERT_EQ(stagedIds(), (QJsonArray{"clip-a", "clip-b"}));
        ASSERT_TRUE(processEventsUntil([&] { return item("customWallpapersRow") != nullptr; }));

        if (test.fromAnotherProcess) {
            writeSuiteKeyFromAnotherProcess(SharedSettings::enableAerialCreation().name, QStringLiteral("false"));
        } else {
            click(item("switch:Keep System Wallpapers Up to Date"));
        }
        ASSERT_TRUE(processEventsUntil(
            [&] { return !QFile::exists(paths_.modernVideoPath(QStringLiteral("clip-a"))); }, 30000));
        EXPECT_EQ(stagedIds(), QJsonArray{});
        EXPECT_FALSE(suite_.get(SharedSettings::enableAerialCreation()));
        EXPECT_TRUE(processEventsUntil([&] { return item("customWallpapersRow") == nullptr; }));
    }
}

// The page on system 15, where the legacy store needs the daemon, with the daemon of a bundle in the
// test's folder enabled through the systemd double.
class LegacySettingsViewTest : public SettingsViewTest {
protected:
    LegacySettingsViewTest()
    {
        makeFolder(QStringLiteral("Test.app/Contents/Library/LaunchDaemons"));
        const QString plist = writeFile(
            QStringLiteral("Test.app/Contents/Library/LaunchDaemons/com.norvane.VistrelDaemon.plist"), "<plist/>");
        writeFile(QStringLiteral("Test.app/Contents/Library/LaunchDaemons/com.norvane.VistrelDaemon.service"),
                  "[Unit]\n");
        loginItems_ = std::make_unique<SystemdLoginItemsSettings>(std::make_unique<SystemdDaemonService>(plist, systemd_));
    }
    void openLegacy()
    {
        launch();
        SettingsEnvironment environment = SettingsEnvironment::current();
        environment.systemMajorVersion = 15;
        environment.loginItems = loginItems_.get();
        SettingsEnvironment::set(environment);
        showSettings();
    }

    SystemdDouble systemd_;
    std::unique_ptr<SystemdLoginItemsSettings> loginItems_;
};

TEST_F(LegacySettingsViewTest, TheCardAnimatesAsksForApprovalAndLeavesWhenTheDaemonConnects)
{
    openLegacy();
    QQuickItem* step = item("backgroundItemStep");
    ASSERT_NE(step, nullptr);
    QQuickItem* card = item("daemonCardContent");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->size(), QSizeF(357, 272));
    EXPECT_LT(boundsInScene(text("Keep System Wallpapers Up to Date")).top(), boundsInScene(card).top());
    EXPECT_LT(boundsInScene(card).bottom(), boundsInScene(text("Hide content with specific tags")).top());
    save("settings-legacy-card", {{"card", boundsInScene(card)}});
    {
        // The card's shadow darkens the page just below its bottom edge (left of the player bar).
        const QRectF box = boundsInScene(findItem(window().contentItem(), QStringLiteral("daemonCard")));
        const QImage shot = window().grabWindow();
        const qreal scale = shot.width() / qreal(window().width());
        const auto tone = [&](qreal x, qreal y) {
            return shot.pixelColor(QPointF(x * scale, y * scale).toPoint()).lightness();
        };
        EXPECT_LT(tone(box.left() + 40, box.bottom() + 2), tone(box.left() - 30, box.bottom() + 2));
    }

    // The preview's cycle starts when it is shown; at 1.6 s its pointer is on the switch.
    const QPointer<QObject> ticks =
        findItem(window().contentItem(), QStringLiteral("daemonCard"))->findChild<QObject*>("previewTicks");
    ASSERT_NE(ticks, nullptr);
    EXPECT_TRUE(ticks->property("running").toBool());
    ASSERT_TRUE(processEventsUntil([&] { return ticks->property("clickDown").toBool(); }));
    QTest::qWait(100);
    QQuickItem* cursor = item("cursor");
    ASSERT_NE(cursor, nullptr);
    save("settings-card-pressed", {{"card", boundsInScene(card)}, {"cursor", boundsInScene(cursor)},
                                   {"switch", boundsInScene(item("mockSwitch"))}});
    EXPECT_TRUE(boundsInScene(item("mockSwitch")).adjusted(-30, -30, 30, 30).contains(boundsInScene(cursor).center()));

    // Its one button is the prominent kind: the accent under a white title.
    const Palette colours(Appearance::shared());
    QQuickItem* fill = findItem(item("openSettings"), QStringLiteral("openSettingsFill"));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->property("color").value<QColor>().rgba(), colours.controlAccent().rgba());
    QQuickItem* title = findItem(item("openSettings"), QStringLiteral("openSettingsTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("color").value<QColor>(), QColor(Qt::white));
    click(item("openSettings"));
    ASSERT_TRUE(processEventsUntil([&] { return !systemd_.calls().isEmpty(); }));
    EXPECT_EQ(systemd_.calls(), QStringList{QStringLiteral("enable ") + loginItems_->daemon().unitFilePath()});

    // The card leaves fading as it moves up, and the groups below close up after it.
    QQuickItem* stepSlot = item("backgroundItemStepSlot");
    ASSERT_NE(stepSlot, nullptr);
    QSignalSpy leaving(stepSlot, SIGNAL(animatingChanged()));
    const qreal tagsTop = boundsInScene(text("Hide content with specific tags")).top();
    writeSuiteKeyFromAnotherProcess(SharedSettings::daemonConnected().name, QStringLiteral("true"));
    ASSERT_TRUE(processEventsUntil([&] { return item("backgroundItemStep") == nullptr; }));
    EXPECT_EQ(leaving.count(), 2) << "the card left through its animation";
    // The groups close up on their own animation, which may still run as the card goes.
    EXPECT_TRUE(processEventsUntil([&] {
        return boundsInScene(text("Hide content with specific tags")).top() < tagsTop - 272;
    })) << boundsInScene(text("Hide content with specific tags")).top()
        << " from " << tagsTop;
    EXPECT_TRUE(processEventsUntil([&] { return ticks.isNull(); })) << "the preview and its ticks are gone";
}

TEST_F(LegacySettingsViewTest, APhaseChangeFadesTheOldPhaseOutOverTheNewAndTheStackKeepsItsBottomPadding)
{
    // Made before the window, whose render loop would otherwise drive the animations itself.
    SteppingAnimationDriver clock;
    openLegacy();
    QQuickItem* view = item("daemonCard")->parentItem();
    ASSERT_NE(view, nullptr);
    QQuickItem* content = findItem(view, QStringLiteral("daemonCardContent"));
    ASSERT_NE(content, nullptr);
    const auto layers = [&] {
        QList<QQuickItem*> found;
        for (QQuickItem* child : content->childItems()) {
            if (child->objectName() == QStringLiteral("daemonPhaseLayer")) {
                found << child;
            }
        }
        return found;
    };
    const auto bottomOf = [&](const char* name) {
        return boundsInScene(findItem(layers().last(), QString::fromUtf8(name))).bottom();
    };
    ASSERT_EQ(layers().size(), 1);
    EXPECT_EQ(bottomOf("openSettings"), boundsInScene(content).bottom() - 8);

    view->setProperty("phase", QStringLiteral("completed"));
    clock.step(16);
    ASSERT_EQ(layers().size(), 2);
    QPointer<QQuickItem> leaving = layers().first();
    QQuickItem* entering = layers().last();
    EXPECT_EQ(findItem(leaving, QStringLiteral("daemonTitle"))->property("text"), "Approve Background Item");
    EXPECT_EQ(findItem(entering, QStringLiteral("daemonTitle"))->property("text"), "All done!");
    // Halfway through both phases show, the old one fading out as the new one fades in.
    for (int frame = 0; frame < 60 && entering->opacity() < 0.4; ++frame) {
        clock.step(16);
    }
    ASSERT_GE(entering->opacity(), 0.4);
    EXPECT_LT(entering->opacity(), 0.7);
    EXPECT_NEAR(leaving->opacity(), 1 - entering->opacity(), 0.1);
    // The clock stands still while the picture is taken.
    save("daemon-card-phase-fade", {{"card", boundsInScene(content)}});
    for (int frame = 0; frame < 60 && !leaving.isNull(); ++frame) {
        clock.step(16);
        // The layer destroys itself later, as the event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(leaving.isNull()) << "the old phase goes once it faded out";
    ASSERT_EQ(layers().size(), 1);
    EXPECT_EQ(layers().first()->opacity(), 1.0);
    // Without a button the text block ends 8 above the frame's bottom.
    EXPECT_EQ(bottomOf("daemonTexts"), boundsInScene(content).bottom() - 8);
    save("daemon-card-completed-padded", {{"card", boundsInScene(content)}});
}

TEST_F(LegacySettingsViewTest, EveryPhaseKeepsTheCardsSize)
{
    openLegacy();
    QQuickItem* view = item("daemonCard")->parentItem();
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* name;
        const char* phase;
        QVariant error;
        bool errorShown;
    };
    for (const Case& test : {Case{"daemon-card-needs-install", "needsInstall", QVariant(), false},
                             Case{"daemon-card-needs-install-error", "needsInstall", QStringLiteral("pkexec: not authorized"), true},
                             Case{"daemon-card-completed", "completed", QVariant(), false}}) {
        SCOPED_TRACE(test.name);
        view->setProperty("errorText", test.error);
        view->setProperty("phase", QString::fromUtf8(test.phase));
        QTest::qWait(1200);
        QQuickItem* content = findItem(view, QStringLiteral("daemonCardContent"));
        EXPECT_EQ(content->size(), QSizeF(357, 272));
        EXPECT_EQ(findItem(view, QStringLiteral("daemonError"))->isVisible(), test.errorShown);
        EXPECT_FALSE(findItem(view, QStringLiteral("openSettings"))->isVisible());
        save(QString::fromUtf8(test.name), {{"card", boundsInScene(content)}});
    }
}

} // namespace
