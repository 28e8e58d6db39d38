#include "AppLogger.h"
#include "EasedSamples.h"
#include "Fixtures.h"
#include "HUDWindowFixture.h"
#include "PlaybackModeOptions.h"
#include "SteppedClock.h"
#include "TimingCurves.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

class HUDWindowTest : public HUDWindowFixture {
protected:
    void startTwoDisplays(QMap<QUuid, PlayerQueue> queues)
    {
        start(configuration(DisplayMode::individual, std::move(queues)),
              {screen(QStringLiteral("DP-1"), QStringLiteral("Studio"), studioId),
               screen(QStringLiteral("DP-2"), QStringLiteral("Desk"), deskId, 1280)});
    }
};

TEST_F(HUDWindowTest, AnItemTapsOnlyOnAReleaseInside)
{
    startTwoDisplays({{studioId, queue({"a"})}});
    ASSERT_TRUE(open());
    QQuickItem* play = item(QStringLiteral("playPauseButton"));
    ASSERT_TRUE(play);

    QTest::mouseMove(view_.get(), centre(play));
    ASSERT_TRUE(processEventsUntil([play] { return play->property("isHovered").toBool(); }));
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, centre(play));
    ASSERT_TRUE(processEventsUntil([play] { return play->property("isPressed").toBool(); }));
    const QPoint outside = centre(play) + QPoint(0, -200);
    QTest::mouseMove(view_.get(), outside);
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, outside);
    ASSERT_TRUE(processEventsUntil([play] { return !play->property("isPressed").toBool(); }));
    settle();
    EXPECT_EQ(stored().playbackState, PlaybackState::stopped) << "a release outside is no tap";
    QTest::mouseMove(view_.get(), outside + QPoint(1, 0));
    EXPECT_TRUE(processEventsUntil([play] { return !play->property("isHovered").toBool(); }));

    // Disabled skip buttons report nothing.
    QQuickItem* next = item(QStringLiteral("nextButton"));
    ASSERT_FALSE(next->isEnabled());
    QTest::mouseMove(view_.get(), centre(next));
    settle();
    EXPECT_FALSE(next->property("isHovered").toBool());
}

TEST_F(HUDWindowTest, AClickPutsTheHelpAwayUntilThePointerLeaves)
{
    startTwoDisplays({{studioId, queue({"a", "b"})}});
    ASSERT_TRUE(open());
    QQuickItem* next = item(QStringLiteral("nextButton"));
    ASSERT_TRUE(next && next->isEnabled());
    const QString help = QStringLiteral("Skip to next playlist item");
    const auto helpShown = [&] { return findVisibleText(view_->contentItem(), help) != nullptr; };

    QTest::mouseMove(view_.get(), centre(next));
    ASSERT_TRUE(processEventsUntil(helpShown));
    click(next);
    ASSERT_TRUE(processEventsUntil([&] { return !helpShown(); }));
    QTest::qWait(1500);
    EXPECT_FALSE(helpShown()) << "still over the button";

    QTest::mouseMove(view_.get(), centre(next) + QPoint(0, -200));
    ASSERT_TRUE(processEventsUntil([next] { return !next->property("isHovered").toBool(); }));
    QTest::mouseMove(view_.get(), centre(next));
    EXPECT_TRUE(processEventsUntil(helpShown)) << "back once the pointer came again";
}

TEST_F(HUDWindowTest, PlayPauseSwapsItsSymbolOnPublish)
{
    startTwoDisplays({{studioId, queue({"a"})}});
    ASSERT_TRUE(open());
    QQuickItem* symbol = item(QStringLiteral("playPauseSymbol"));
    ASSERT_EQ(symbol->property("name").toString(), QStringLiteral("play.fill"));

    click(item(QStringLiteral("playPauseButton")));
    EXPECT_EQ(stored().playbackState, PlaybackState::playing);
    ASSERT_TRUE(processEventsUntil(
        [symbol] { return symbol->property("name").toString() == QStringLiteral("pause.fill"); }));

    click(item(QStringLiteral("playPauseButton")));
    ASSERT_TRUE(processEventsUntil(
        [symbol] { return symbol->property("name").toString() == QStringLiteral("play.fill"); }));
    EXPECT_EQ(stored().playbackState, PlaybackState::stopped);
}

TEST_F(HUDWindowTest, NextLogsTheQueuesAroundTheAdvance)
{
    QStringList lines;
    AppLogger::setSink([&lines](const AppLogger::Entry& entry) { lines << entry.line; });
    const auto restoreJournal = qScopeGuard([] { AppLogger::setSink({}); });
    startTwoDisplays({{studioId, queue({"a", "b"})}});
    ASSERT_TRUE(open());
    QQuickItem* next = item(QStringLiteral("nextButton"));
    ASSERT_TRUE(processEventsUntil([next] { return next->isEnabled(); }));

    lines.clear();
    click(next);
    const auto lineWith = [&lines](const QString& context) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(QStringLiteral("PlaylistManager [%1]").arg(context))) {
                return i;
            }
        }
        return qsizetype(-1);
    };
    const qsizetype called = lineWith(QStringLiteral("skip() called"));
    const qsizetype after = lineWith(QStringLiteral("skip() after advance"));
    ASSERT_GE(called, 0) << lines.join(u'\n').toStdString();
    EXPECT_GT(after, called) << lines.join(u'\n').toStdString();
}

TEST_F(HUDWindowTest, ThePanelOpensAboveTheButtonGrowsUpwardAndStoresAChoice)
{
    startTwoDisplays({{studioId, queue({"a"})}, {deskId, queue({"b"})}});
    ASSERT_TRUE(open());
    openPanel();
    const QRectF button = screenRect(item(QStringLiteral("displayMenuButton")));
    const QRect frame = panel().geometry();
    EXPECT_EQ(frame.width(), 260);
    EXPECT_EQ(frame.bottom() + 1, qRound(button.top()) - 6);
    EXPECT_TRUE(menu().isShowing());
    EXPECT_TRUE(item(QStringLiteral("displayMenuButton"))->property("isSelected").toBool());

    // Desk sorts before Studio.
    QQuickItem* studio = inPanel(QStringLiteral("displayRow:Studio"));
    ASSERT_TRUE(studio);
    click(within(studio, QStringLiteral("chevron")));
    ASSERT_TRUE(processEventsUntil([&] { return panel().height() > frame.height(); }));
    EXPECT_EQ(panel().geometry().bottom(), frame.bottom()) << "it grows upward";
    QQuickItem* options = inPanel(QStringLiteral("options:Studio"));
    ASSERT_TRUE(processEventsUntil([&] { return options->height() > 0; }));

    QQuickItem* fiveMinutes = within(options, QStringLiteral("option:5 minutes"));
    ASSERT_TRUE(fiveMinutes);
    ASSERT_TRUE(processEventsUntil([&] { return sceneRect(fiveMinutes).bottom() <= panel().height(); }));
    click(fiveMinutes);
    EXPECT_EQ(stored().individual.value(studioId).playbackMode, PlaybackMode::duration(300));
    EXPECT_EQ(stored().individual.value(deskId).playbackMode, PlaybackMode::loops(1));
    settle();
    EXPECT_TRUE(panelController().isShowing()) << "a choice keeps the panel open";
    EXPECT_GT(inPanel(QStringLiteral("options:Studio"))->height(), 0) << "and its block open";
}

TEST_F(HUDWindowTest, EscapeAndActivatingTheMainWindowCloseThePanel)
{
    startTwoDisplays({{studioId, queue({"a"})}});
    ASSERT_TRUE(open());

    openPanel();
    ASSERT_TRUE(processEventsUntil([this] { return QGuiApplication::focusWindow() == &panel(); }));
    QTest::keyClick(&panel(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([this] { return !panel().isVisible(); }));
    EXPECT_FALSE(panelController().isShowing());

    openPanel();
    ASSERT_TRUE(processEventsUntil([this] { return QGuiApplication::focusWindow() == &panel(); }));
    view_->requestActivate();
    ASSERT_TRUE(processEventsUntil([this] { return !panel().isVisible(); }));
    EXPECT_FALSE(panelController().isShowing());
    EXPECT_FALSE(item(QStringLiteral("displayMenuButton"))->property("isSelected").toBool());
}

// Pressing the button of an open panel activates the main window, which dismisses the panel before
// the release: the release must not open it again.
TEST_F(HUDWindowTest, ASecondClickOnTheButtonClosesThePanelForGood)
{
    startTwoDisplays({{studioId, queue({"a"})}});
    ASSERT_TRUE(open());
    openPanel();
    ASSERT_TRUE(processEventsUntil([this] { return QGuiApplication::focusWindow() == &panel(); }));

    QQuickItem* button = item(QStringLiteral("displayMenuButton"));
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, centre(button));
    view_->requestActivate();
    ASSERT_TRUE(processEventsUntil([this] { return !panelController().isShowing(); }));
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, centre(button));
    ASSERT_TRUE(processEventsUntil([this] { return !panel().isVisible(); }));
    settle();
    EXPECT_FALSE(panelController().isShowing());
    EXPECT_FALSE(panel().isVisible());

    // A plain click while it shows (no activation change) closes it too.
    openPanel();
    click(button);
    ASSERT_TRUE(processEventsUntil([this] { return !panel().isVisible(); }));
    settle();
    EXPECT_FALSE(panelController().isShowing());
}

TEST_F(HUDWindowTest, TheLastEnabledDisplayIgnoresATapWhileItsChevronOpens)
{
    startTwoDisplays({{studioId, queue({"a"})}, {deskId, queue({"b"}, true)}});
    ASSERT_TRUE(open());
    openPanel();
    QQuickItem* studio = inPanel(QStringLiteral("displayRow:Studio"));
    ASSERT_TRUE(studio);

    click(within(studio, QStringLiteral("mainArea")));
    settle();
    EXPECT_FALSE(stored().individual.value(studioId).isDisabled);

    click(within(studio, QStringLiteral("chevron")));
    ASSERT_TRUE(
        processEventsUntil([this] { return inPanel(QStringLiteral("options:Studio"))->height() > 0; }));

    // The switched-off display can always be turned on again.
    click(within(inPanel(QStringLiteral("displayRow:Desk")), QStringLiteral("mainArea")));
    EXPECT_FALSE(stored().individual.value(deskId).isDisabled);
}

// A thumbnail that cannot be read shows the placeholder, as a missing one does.
TEST_F(HUDWindowTest, AnUnreadableThumbnailShowsThePlaceholder)
{
    QFile broken(path(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    PlayerQueue readable = queue({"a"});
    readable.items[0].thumbnailUrl = QUrl::fromLocalFile(Fixtures::path(QStringLiteral("still.png")));
    PlayerQueue unreadable = queue({"b"});
    unreadable.items[0].thumbnailUrl = QUrl::fromLocalFile(broken.fileName());
    startTwoDisplays({{studioId, readable}, {deskId, unreadable}});
    ASSERT_TRUE(open());

    const auto tab = [this](const QString& name) -> QQuickItem* {
        QQuickItem* bar = item(QStringLiteral("playerBar"));
        for (QQuickItem* delegate : bar->property("contentItem").value<QQuickItem*>()->childItems()) {
            if (delegate->property("displayName").toString() == name) {
                return delegate;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(
        processEventsUntil([&] { return tab(QStringLiteral("Studio")) && tab(QStringLiteral("Desk")); }));
    QQuickItem* studioImage = within(tab(QStringLiteral("Studio")), QStringLiteral("thumbnailImage"));
    QQuickItem* deskImage = within(tab(QStringLiteral("Desk")), QStringLiteral("thumbnailImage"));
    ASSERT_TRUE(processEventsUntil([&] {
        return studioImage->property("status").toInt() == 1 && deskImage->property("status").toInt() == 3;
    })) << "Image.Ready and Image.Error";
    EXPECT_FALSE(within(tab(QStringLiteral("Studio")), QStringLiteral("placeholder"))->isVisible());
    EXPECT_TRUE(within(tab(QStringLiteral("Desk")), QStringLiteral("placeholder"))->isVisible());
}

TEST_F(HUDWindowTest, AnEqualRepublishDrawsNoFrame)
{
    startTwoDisplays({{studioId, queue({"a", "b"})}, {deskId, queue({"c"})}});
    ASSERT_TRUE(open());
    ASSERT_TRUE(waitUntilSettled(*view_));
    int frames = 0;
    QObject::connect(view_.get(), &QQuickWindow::frameSwapped, view_.get(), [&frames] { ++frames; });
    QQuickItem* bar = item(QStringLiteral("playerBar"));
    const QList<QQuickItem*> tabs =
        qobject_cast<QQuickItem*>(bar->property("contentItem").value<QObject*>())->childItems();

    QTimer republish;
    QObject::connect(&republish, &QTimer::timeout, players_.get(), [this] {
        players_->setConfiguration(players_->configuration());
        players_->update();
        players_->setSelectedPlayerID(players_->selectedPlayerID());
    });
    republish.start(100);
    frames = 0;
    QTest::qWait(2000);
    republish.stop();
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(qobject_cast<QQuickItem*>(bar->property("contentItem").value<QObject*>())->childItems(), tabs)
        << "no tab made again";
}

class SteppedHUDWindowTest : public SteppedClock, public HUDWindowTest {};

TEST_F(SteppedHUDWindowTest, AnOptionsBlockOpensOnTheToolkitsEaseInOutOverTheStandardDuration)
{
    startTwoDisplays({{studioId, queue({"a"})}, {deskId, queue({"b"})}});
    ASSERT_TRUE(open());
    click(item(QStringLiteral("displayMenuButton")));
    clock.step(300);
    ASSERT_TRUE(panel().isVisible());
    QQuickItem* studio = inPanel(QStringLiteral("displayRow:Studio"));
    ASSERT_TRUE(studio);
    click(within(studio, QStringLiteral("chevron")));
    QQuickItem* options = inPanel(QStringLiteral("options:Studio"));
    ASSERT_TRUE(options);
    const double open = options->property("targetHeight").toDouble();
    ASSERT_GT(open, 100);

    constexpr int frame = 20;
    EasedSamples progress;
    for (int elapsed = frame; elapsed < 200; elapsed += frame) {
        clock.step(frame, frame);
        progress.append({double(elapsed), options->height() / open});
    }
    EXPECT_TRUE(liesOnCurve(progress, TimingCurves::easeInEaseOut(), 200, frame))
        << ::testing::PrintToString(progress);
    clock.step(4 * frame, frame);
    EXPECT_EQ(options->height(), open);
}

TEST_F(SteppedHUDWindowTest, TheMenuSymbolShrinksAwayAsItsReplacementGrowsIn)
{
    startTwoDisplays({{studioId, queue({"a"})}});
    ASSERT_TRUE(open());
    QQuickItem* button = item(QStringLiteral("displayMenuButton"));
    QQuickItem* incoming = within(button, QStringLiteral("symbol"));
    QQuickItem* outgoing = within(button, QStringLiteral("outgoingSymbol"));
    ASSERT_TRUE(incoming && outgoing);
    clock.step(300);
    EXPECT_FALSE(outgoing->isVisible());

    players_->setDisplayMode(DisplayMode::mirrored);
    clock.step(60, 20);
    EXPECT_EQ(incoming->property("name").toString(), QStringLiteral("display.2"));
    EXPECT_EQ(outgoing->property("name").toString(), QStringLiteral("display"));
    EXPECT_TRUE(outgoing->isVisible());
    EXPECT_GT(outgoing->opacity(), 0.2);
    EXPECT_LT(outgoing->opacity(), 0.8);
    EXPECT_LT(outgoing->scale(), 1.0);
    EXPECT_GT(incoming->opacity(), 0.2);
    EXPECT_LT(incoming->scale(), 1.0);

    clock.step(200, 20);
    EXPECT_FALSE(outgoing->isVisible());
    EXPECT_EQ(incoming->opacity(), 1.0);
    EXPECT_EQ(incoming->scale(), 1.0);
}

// The options block alone: its band, headers, divider and rows where the layout puts them, and its two
// reports, also for an empty list of options.
TEST(PlaylistOptionsPanelTest, BandHeadersDividerRowsAndReports)
{
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setColor(Qt::white);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport Vistrel.Views\nPlaylistOptionsPanel { width: 260 }",
                      QUrl(QStringLiteral("qrc:/playlist-options-test.qml")));
    std::unique_ptr<QQuickItem> panel(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(panel) << component.errorString().toStdString();
    panel->setParentItem(view.contentItem());
    view.resize(260, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const auto in = [&](QQuickItem* target) {
        return target->mapRectToItem(panel.get(), QRectF(0, 0, target->width(), target->height()));
    };
    const auto check = [&](int optionCount) {
        SCOPED_TRACE(optionCount);
        QQuickItem* band = findItem(panel.get(), QStringLiteral("band"));
        QQuickItem* first = findVisibleText(panel.get(), QStringLiteral("Playlist Options"));
        QQuickItem* shuffle = findItem(panel.get(), QStringLiteral("shuffleRow"));
        QQuickItem* divider = findItem(panel.get(), QStringLiteral("divider"));
        QQuickItem* second = findVisibleText(panel.get(), QStringLiteral("Play Each Item"));
        ASSERT_TRUE(band && first && shuffle && divider && second);
        EXPECT_EQ(in(band), QRectF(0, 4, 260, panel->implicitHeight() - 8));
        EXPECT_NEAR(band->property("color").value<QColor>().alphaF(), 0.05, 0.004);
        EXPECT_EQ(in(first).topLeft(), QPointF(15, 4 + 10 + 8));
        EXPECT_EQ(first->property("font").value<QFont>().pixelSize(), 12);
        EXPECT_EQ(first->property("font").value<QFont>().weight(), QFont::DemiBold);
        EXPECT_EQ(in(shuffle).top(), in(first).bottom() + 4);
        EXPECT_EQ(in(divider), QRectF(15, in(shuffle).bottom() + 6, 230, 1));
        EXPECT_DOUBLE_EQ(divider->opacity(), 0.8);
        EXPECT_EQ(in(second).topLeft(), QPointF(15, in(divider).bottom() + 6 + 8));
        qreal bottom = in(second).bottom() + 4;
        for (int i = 0; i < optionCount; ++i) {
            const QString title = PlaybackModeOptions::standard()[i].title();
            QQuickItem* row = findItem(panel.get(), QStringLiteral("option:") + title);
            ASSERT_TRUE(row) << title.toStdString();
            EXPECT_EQ(in(row).top(), bottom) << title.toStdString();
            bottom = in(row).bottom();
        }
        EXPECT_EQ(in(band).bottom(), bottom + 4) << "the 4 px spacer closes the band";
    };

    check(0);
    panel->setProperty("options",
                       PlaybackModeOptions::rows(PlaybackModeOptions::standard(), PlaybackMode::loops(1)));
    // Once the layout has placed the last row.
    ASSERT_TRUE(processEventsUntil([&] {
        QQuickItem* last = findItem(panel.get(), QStringLiteral("option:1 hour"));
        return last && in(last).top() > 200;
    }));
    check(8);

    QSignalSpy selected(panel.get(), SIGNAL(selectMode(int)));
    QSignalSpy toggled(panel.get(), SIGNAL(toggleShuffle()));
    QQuickItem* once = findItem(panel.get(), QStringLiteral("option:Once"));
    const QPoint onceCentre = once->mapToScene(QPointF(once->width() / 2, once->height() / 2)).toPoint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, onceCentre);
    QTest::mouseClick(&view, Qt::LeftButton, {}, onceCentre);
    ASSERT_EQ(selected.count(), 2) << "the checked option reports again";
    EXPECT_EQ(selected.at(1).at(0).toInt(), 0);
    QQuickItem* shuffle = findItem(panel.get(), QStringLiteral("shuffleRow"));
    QTest::mouseClick(&view, Qt::LeftButton, {},
                      shuffle->mapToScene(QPointF(shuffle->width() / 2, shuffle->height() / 2)).toPoint());
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).size(), 0) << "no value passed";
}

TEST(DisplayModePanelFadeTest, ThePanelFadesInEasingOutAndAwayEasingInOnTheToolkitsCurves)
{
    SteppingAnimationDriver clock;
    DisplayModePanelController controller;
    QQuickItem content;
    content.setImplicitHeight(120);
    constexpr int frame = 10;
    // From the second frame on: an animation started between frames takes its first frame at its start.
    const auto sample = [&](int duration, bool rising) {
        EasedSamples progress;
        clock.step(frame, frame);
        for (int elapsed = 2 * frame; elapsed < duration; elapsed += frame) {
            clock.step(frame, frame);
            const double opacity = controller.panel().opacity();
            progress.append({double(elapsed), rising ? opacity : 1 - opacity});
        }
        return progress;
    };

    controller.show(&content, QRectF(600, 500, 40, 28));
    const EasedSamples fadeIn = sample(DisplayModePanelController::fadeInMilliseconds, true);
    EXPECT_TRUE(
        liesOnCurve(fadeIn, TimingCurves::easeOut(), DisplayModePanelController::fadeInMilliseconds, frame))
        << ::testing::PrintToString(fadeIn);
    clock.step(4 * frame, frame);
    EXPECT_EQ(controller.panel().opacity(), 1.0);

    controller.hide();
    const EasedSamples fadeOut = sample(DisplayModePanelController::fadeOutMilliseconds, false);
    EXPECT_TRUE(
        liesOnCurve(fadeOut, TimingCurves::easeIn(), DisplayModePanelController::fadeOutMilliseconds, frame))
        << ::testing::PrintToString(fadeOut);
    clock.step(4 * frame, frame);
    EXPECT_FALSE(controller.panel().isVisible());
    EXPECT_EQ(controller.panel().opacity(), 1.0) << "ready for the next fade-in";
}

} // namespace
