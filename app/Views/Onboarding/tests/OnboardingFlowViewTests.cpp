#include "AppNavigationModel.h"
#include "Appearance.h"
#include "ImageContrast.h"
#include "OnboardingManager.h"
#include "ProfileManager.h"
#include "QuickItemSearch.h"
#include "ScreenshotRegions.h"
#include "ShellServicesTest.h"
#include "VistrelWindowController.h"

#include <QQuickItem>
#include <QTest>
#include <cmath>

#include "ShellQmlPlugins.h"

namespace {

// The window with the onboarding overlay as the onboarding manager decides it, on the first run unless
// a test stores otherwise; pages are found by their index in the container.
class OnboardingFlowViewTest : public ShellServicesTest {
protected:
    OnboardingFlowViewTest() { onboardingForm_.clear(); }
    ~OnboardingFlowViewTest() override { Appearance::shared().forceDark(std::nullopt); }

    void launch()
    {
        delegate().applicationWillFinishLaunching();
        delegate().applicationDidFinishLaunching();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        ASSERT_TRUE(processEventsUntil([&] { return services().interestsKnown(); }));
    }
    QQuickWindow& window() { return *delegate_->windowController()->window(); }
    QQuickItem* page(int index)
    {
        return findItem(window().contentItem(), QStringLiteral("onboardingPage") + QString::number(index));
    }
    int currentPage()
    {
        QQuickItem* flow = findVisibleItem(window().contentItem(), QStringLiteral("onboardingFlow"));
        return flow ? flow->property("model").value<QObject*>()->property("currentPage").toInt() : -1;
    }
    // The primary button of a page, by its title.
    QQuickItem* button(int index, const QString& title) { return findVisibleText(page(index), title); }
    void click(QQuickItem* item)
    {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(&window(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // Presses a page's button and waits for the next page to be in place.
    void advance(int index, const QString& title)
    {
        click(button(index, title));
        ASSERT_TRUE(processEventsUntil([&] { return currentPage() == index + 1; }));
        // The page's move is a spring: on a software renderer it can take longer than any fixed wait.
        QPointF last(-1e9, -1e9);
        ASSERT_TRUE(processEventsUntil([&] {
            QQuickItem* next = page(index + 1);
            if (next == nullptr) {
                return false;
            }
            const QPointF now = next->mapToScene(QPointF(0, 0));
            const bool still = now == last;
            last = now;
            QTest::qWait(150);
            return still;
        }));
    }
    // The chips take taps once the start-up has read the stored styles.
    void waitForChips(int index)
    {
        ASSERT_TRUE(processEventsUntil([&] {
            QQuickItem* any = chip(index, "cute");
            return any != nullptr && any->isEnabled();
        }));
    }
    QImage settled()
    {
        // No tooltip over the picture.
        QTest::mouseMove(&window(), QPoint(5, window().height() - 5));
        QTest::qWait(700);
        return window().grabWindow();
    }
    void save(const QString& name, const QImage& image, const QMap<QString, QRectF>& regions)
    {
        EXPECT_TRUE(saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), name, image, regions));
    }
    QQuickItem* chip(int index, const char* raw)
    {
        return findItem(page(index), QStringLiteral("styleChip:") + QLatin1String(raw));
    }
    // Pixels of the accent colour in `rect` of `image`.
    static int accentPixels(const QImage& image, const QRectF& rect)
    {
        const QColor accent = QColor(0, 122, 255);
        int count = 0;
        for (int y = int(rect.top()); y < int(rect.bottom()); ++y) {
            for (int x = int(rect.left()); x < int(rect.right()); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += std::abs(pixel.red() - accent.red()) < 40 && std::abs(pixel.green() - accent.green()) < 40 &&
                                 std::abs(pixel.blue() - accent.blue()) < 40
                             ? 1
                             : 0;
            }
        }
        return count;
    }
};

TEST_F(OnboardingFlowViewTest, AFreshHomeGoesThroughTheTourAndSavesThreeStyles)
{
    launch();
    ASSERT_TRUE(processEventsUntil([&] { return page(0) != nullptr && button(0, "Get Started"); }));
    QTest::qWait(800);
    const QImage welcome = settled();
    QQuickItem* glow = findItem(page(0), QStringLiteral("glow"));
    ASSERT_NE(glow, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return glow->property("ready").toBool(); }));
    QQuickItem* icon = findItem(page(0), QStringLiteral("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->property("status").toInt(), 1) << "the bundle's icon is shown";
    save("onboarding-welcome", welcome, {{"page", boundsInScene(page(0))}, {"glow", boundsInScene(glow)}});
    EXPECT_NE(findVisibleText(page(0), "Bring your computer to life with beautiful animated wallpapers for "
                                       "your desktop."),
              nullptr);

    advance(0, "Get Started");
    QQuickItem* continueButton = button(1, "Continue");
    ASSERT_NE(continueButton, nullptr);
    EXPECT_FALSE(continueButton->isEnabled());
    QQuickItem* message = findItem(page(1), QStringLiteral("validationRow"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("Choose 3 more to continue"));
    EXPECT_DOUBLE_EQ(message->opacity(), 1);
    const QImage empty = settled();
    save("onboarding-styles-empty", empty, {{"chips", boundsInScene(findItem(page(1), "styleChips"))}});
    EXPECT_EQ(accentPixels(empty, boundsInScene(findItem(page(1), "styleChips"))), 0);
    // No page dot lies over the button.
    for (QQuickItem* dots : findVisibleItems(window().contentItem(), QStringLiteral("pageIndicator"))) {
        EXPECT_FALSE(boundsInScene(dots).intersects(boundsInScene(continueButton)));
    }
    // The disabled Continue is still readable, in either appearance.
    EXPECT_GE(imageContrast(empty, boundsInScene(continueButton)), 3.0);
    Appearance::shared().forceDark(true);
    const QImage emptyDark = settled();
    save("onboarding-styles-empty-dark", emptyDark, {{"continue", boundsInScene(continueButton)}});
    EXPECT_GE(imageContrast(emptyDark, boundsInScene(continueButton)), 3.0);
    Appearance::shared().forceDark(false);

    waitForChips(1);
    for (const char* raw : {"cute", "anime", "nature"}) {
        click(chip(1, raw));
    }
    const QSet<VistrelInterest> chosen{VistrelInterest::cute, VistrelInterest::anime, VistrelInterest::nature};
    EXPECT_EQ(services().profileManager().interests(), chosen);
    ASSERT_TRUE(processEventsUntil([&] { return continueButton->isEnabled(); }));
    EXPECT_TRUE(message->isVisible()) << "the message's space stays";
    EXPECT_DOUBLE_EQ(message->opacity(), 0);
    const QImage three = settled();
    save("onboarding-styles-three", three,
         {{"cute", boundsInScene(chip(1, "cute"))}, {"gaming", boundsInScene(chip(1, "gaming"))},
          {"continue", boundsInScene(continueButton)}});
    EXPECT_GT(accentPixels(three, boundsInScene(chip(1, "cute"))), 100);
    EXPECT_EQ(accentPixels(three, boundsInScene(chip(1, "gaming"))), 0);
    EXPECT_TRUE(standard_.get(AppSettings::interests()).empty()) << "nothing is stored before the end";

    advance(1, "Continue");
    save("onboarding-community", settled(), {{"page", boundsInScene(page(2))}});
    advance(2, "Continue");
    QQuickItem* start = button(3, "Start Using Vistrel");
    ASSERT_NE(start, nullptr);
    save("onboarding-lockscreen", settled(), {{"page", boundsInScene(page(3))}, {"start", boundsInScene(start)}});
    // What this page promises is what the system does here: no Linux lock screen plays a wallpaper.
    EXPECT_NE(findVisibleText(page(3), "System wallpaper support"), nullptr);
    EXPECT_NE(findVisibleText(page(3),
                              "Vistrel keeps the system wallpaper stores up to date with your vistrels, "
                              "just like native wallpapers."),
              nullptr);
    click(start);

    ASSERT_TRUE(processEventsUntil([&] { return !delegate_->navigation()->showOnboarding(); }));
    EXPECT_TRUE(processEventsUntil(
        [&] { return findVisibleItem(window().contentItem(), QStringLiteral("onboardingFlow")) == nullptr; }));
    EXPECT_EQ(standard_.get(AppSettings::onboardingCompleted()), 3);
    EXPECT_EQ(standard_.get(AppSettings::interests()),
              (std::set<VistrelInterest>{VistrelInterest::cute, VistrelInterest::anime, VistrelInterest::nature}));
    EXPECT_TRUE(processEventsUntil([&] { return !standard_.get(AppSettings::pendingInterestsSync()); }));
}

TEST_F(OnboardingFlowViewTest, TheBulkActionSelectsAllAndClears)
{
    launch();
    ASSERT_TRUE(processEventsUntil([&] { return button(0, "Get Started") != nullptr; }));
    advance(0, "Get Started");
    waitForChips(1);
    QQuickItem* bulk = findItem(page(1), QStringLiteral("bulkSelection"));
    ASSERT_NE(bulk, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return bulk->isEnabled(); }));
    EXPECT_EQ(bulk->property("text").toString(), QStringLiteral("Select all"));
    QObject* fill = chip(1, "cute")->findChild<QObject*>(QStringLiteral("fillSpring"));
    ASSERT_NE(fill, nullptr) << "the chip's fill follows a spring";
    EXPECT_DOUBLE_EQ(fill->property("response").toDouble(), 0.26);
    EXPECT_DOUBLE_EQ(fill->property("dampingFraction").toDouble(), 0.82);
    EXPECT_DOUBLE_EQ(fill->property("value").toDouble(), 0);
    click(bulk);
    // The new title fades in over the old one as it fades out.
    QQuickItem* leaving = findItem(bulk, QStringLiteral("bulkTitleLeaving"));
    ASSERT_NE(leaving, nullptr);
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_EQ(leaving->property("text").toString(), QStringLiteral("Select all"));
    EXPECT_LT(findItem(bulk, QStringLiteral("bulkTitle"))->opacity(), 1);
    EXPECT_TRUE(processEventsUntil([&] {
        const double value = fill->property("value").toDouble();
        return value > 0.05 && value < 0.95;
    })) << "the fill moves through its way to the accent";
    EXPECT_TRUE(processEventsUntil([&] { return fill->property("value").toDouble() == 1; }));
    EXPECT_TRUE(processEventsUntil([&] { return !leaving->isVisible(); }));
    EXPECT_EQ(services().profileManager().interests().size(), 8);
    EXPECT_TRUE(processEventsUntil([&] { return button(1, "Continue")->isEnabled(); }));
    EXPECT_EQ(bulk->property("text").toString(), QStringLiteral("Clear"));
    click(bulk);
    EXPECT_TRUE(services().profileManager().interests().isEmpty());
    EXPECT_TRUE(processEventsUntil([&] { return !button(1, "Continue")->isEnabled(); }));
    EXPECT_EQ(findItem(page(1), QStringLiteral("validationRow"))->property("text").toString(),
              QStringLiteral("Choose 3 more to continue"));
}

TEST_F(OnboardingFlowViewTest, EndingTheTourWithTwoStylesAsksForThemAtOnce)
{
    launch();
    ASSERT_TRUE(processEventsUntil([&] { return button(0, "Get Started") != nullptr; }));
    advance(0, "Get Started");
    waitForChips(1);
    click(chip(1, "cute"));
    click(chip(1, "gaming"));
    // The overlay's end, as its dismissal would bring it.
    delegate_->navigation()->completeOnboarding();
    EXPECT_EQ(standard_.get(AppSettings::onboardingCompleted()), 3);
    ASSERT_TRUE(delegate_->navigation()->showOnboarding());
    EXPECT_EQ(services().onboardingManager().activeFlow(), OnboardingManager::Flow::interestSelectionRequired);
    ASSERT_TRUE(processEventsUntil([&] { return page(0) && button(0, "Save Styles") && !page(1); }));
    QQuickItem* save = button(0, "Save Styles");
    EXPECT_FALSE(save->isEnabled());
    waitForChips(0);
    const QImage image = settled();
    this->save("onboarding-interest-selection", image,
               {{"page", boundsInScene(page(0))}, {"save", boundsInScene(save)}});
    click(chip(0, "nature"));
    ASSERT_TRUE(processEventsUntil([&] { return save->isEnabled(); }));
    click(save);
    ASSERT_TRUE(processEventsUntil([&] { return !delegate_->navigation()->showOnboarding(); }));
    EXPECT_EQ(standard_.get(AppSettings::interests()).size(), 3u);
    EXPECT_TRUE(processEventsUntil([&] { return !standard_.get(AppSettings::pendingInterestsSync()); }));
}

TEST_F(OnboardingFlowViewTest, TheGlowShowsOnlyOnTheCurrentPageInEitherAppearance)
{
    Appearance::shared().forceDark(true);
    launch();
    ASSERT_TRUE(processEventsUntil([&] { return button(0, "Get Started") != nullptr; }));
    QQuickItem* blur = findItem(page(0), QStringLiteral("glow"));
    ASSERT_NE(blur, nullptr);
    QQuickItem* mock = blur->parentItem();
    ASSERT_TRUE(processEventsUntil([&] { return blur->property("ready").toBool(); }));
    const QRectF area = boundsInScene(mock);
    const QImage dark = settled();
    save("onboarding-welcome-dark", dark, {{"mock", area}});
    EXPECT_DOUBLE_EQ(blur->opacity(), 1);
    // The icon's glow and the layer's softening at their full radii, as standard deviations.
    EXPECT_DOUBLE_EQ(blur->property("iconBlur").toDouble(), 60);
    EXPECT_DOUBLE_EQ(blur->property("layerBlur").toDouble(), 52);

    advance(0, "Get Started");
    EXPECT_DOUBLE_EQ(blur->opacity(), 0);
    // The welcome page slid out; put it back in view without making it current, to see it.
    page(0)->setX(page(1)->x());
    page(1)->setVisible(false);
    const QImage notCurrent = settled();
    save("onboarding-welcome-not-current", notCurrent, {{"mock", boundsInScene(mock)}});
    page(1)->setVisible(true);
}

} // namespace
