#include "EventWait.h"
#include "Fixtures.h"
#include "OnboardingPage.h"
#include "OnboardingVideoPlayer.h"
#include "OnboardingViewModel.h"
#include "QuickItemSearch.h"
#include "SteppingAnimationDriver.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <optional>

Q_IMPORT_QML_PLUGIN(Norvane_ProductPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

OnboardingCustomStep customStep(bool enabled)
{
    OnboardingCustomStep step;
    step.title = QStringLiteral("Pick your interests");
    step.isPrimaryButtonEnabled = enabled;
    step.validationMessage = QStringLiteral("Choose at least one.");
    return step;
}

OnboardingHighlight gradientStep()
{
    OnboardingHighlight step;
    step.title = QStringLiteral("Every display");
    step.subtitle = QStringLiteral("Mirrored or one each");
    step.artworkGradient = {QColor("#5856d6"), QColor("#ff2d55")};
    return step;
}

// The container in a real window, with the page dots shown.
class OnboardingViewTest : public ::testing::Test {
protected:
    // The animations run on the test's stepping clock only in the GUI thread's render loop.
    static void SetUpTestSuite() { qputenv("QSG_RENDER_LOOP", "basic"); }

    void show(QList<OnboardingStep> steps)
    {
        OnboardingViewConfiguration configuration;
        configuration.showsPageIndicator = true;
        model.setConfiguration(configuration);
        model.setCompleteButtonTitle(QStringLiteral("Get Started"));
        model.setSteps(std::move(steps));
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({{"model", QVariant::fromValue(&model)}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Product/OnboardingView.qml")));
        ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
        view.setColor(Qt::white);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        driver.step(50);
    }

    QQuickItem* item(const QString& name) const { return findItem(view.rootObject(), name); }
    // The primary button of page `page`.
    QQuickItem* button(int page) const
    {
        QQuickItem* host = item(QStringLiteral("onboardingPage%1").arg(page));
        return host ? findItem(host, QStringLiteral("onboardingPrimaryButton")) : nullptr;
    }
    // Clicks `target` at `at` (in its own coordinates) and lets the press animation run.
    void click(QQuickItem* target, QPointF at)
    {
        ASSERT_TRUE(target);
        QTest::mouseClick(&view, Qt::LeftButton, {}, target->mapToScene(at).toPoint());
        driver.step(20);
    }
    void clickCentre(QQuickItem* target) { click(target, QPointF(target->width() / 2, target->height() / 2)); }
    double stripX() const { return item(QStringLiteral("onboardingStrip"))->x(); }
    double dotWidth(int dot) const { return item(QStringLiteral("pageDot%1").arg(dot))->width(); }

    SteppingAnimationDriver driver;
    OnboardingViewModel model;
    QQuickView view;
};

TEST_F(OnboardingViewTest, NextSlidesTheStripOverTheDurationWithTheDotsInStep)
{
    ASSERT_NO_FATAL_FAILURE(show({gradientStep(), gradientStep(), gradientStep()}));
    EXPECT_EQ(view.rootObject()->size(), QSizeF(480, 540));
    ASSERT_TRUE(item("pageIndicator")->isVisible());
    EXPECT_EQ(dotWidth(0), 16);
    EXPECT_EQ(dotWidth(1), 6);
    EXPECT_EQ(item("pageDot1")->height(), 6);

    QQuickItem* next = button(0);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->height(), 44);
    EXPECT_EQ(next->width(), 400) << "the page's width inside its padding";
    QTest::mouseClick(&view, Qt::LeftButton, {}, next->mapToScene(QPointF(200, 22)).toPoint());
    driver.step(200);
    EXPECT_LT(stripX(), -240);
    EXPECT_GT(stripX(), -470) << "still sliding before 0.3 s";
    EXPECT_GT(dotWidth(0), 6);
    EXPECT_LT(dotWidth(0), 16);
    driver.step(150);
    EXPECT_EQ(stripX(), -480);
    EXPECT_EQ(dotWidth(0), 6);
    EXPECT_EQ(dotWidth(1), 16);
    EXPECT_EQ(model.currentPage(), 1);
}

TEST_F(OnboardingViewTest, AnEaseInOutSlideIsHalfWayAtHalfItsTime)
{
    ASSERT_NO_FATAL_FAILURE(show({gradientStep(), gradientStep()}));
    // A long slide, so the clock's first frame is a small part of it.
    OnboardingViewConfiguration slow = model.configuration();
    slow.pageAnimationDuration = 3;
    model.setConfiguration(slow);
    driver.step(16);
    model.advance(false);
    driver.step(1500);
    EXPECT_NEAR(stripX(), -240, 24) << "within 5 % of half-way";
    driver.step(1600);
    EXPECT_EQ(stripX(), -480);
}

TEST_F(OnboardingViewTest, TheLastButtonCompletesOnEveryPressAndADisabledOneIgnoresClicks)
{
    ASSERT_NO_FATAL_FAILURE(show({customStep(false), gradientStep()}));
    QSignalSpy completed(&model, &OnboardingViewModel::completed);
    QQuickItem* disabled = button(0);
    ASSERT_TRUE(disabled);
    QQuickItem* message = findItem(item("onboardingPage0"), "validationMessage");
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isVisible());
    clickCentre(disabled);
    driver.step(400);
    EXPECT_EQ(model.currentPage(), 0);

    const double buttonY = disabled->mapToScene(QPointF(0, 0)).y();
    model.setSteps({customStep(true), gradientStep()});
    driver.step(50);
    EXPECT_EQ(button(0), disabled) << "the page stays in place";
    EXPECT_FALSE(message->isVisible());
    EXPECT_EQ(disabled->mapToScene(QPointF(0, 0)).y(), buttonY) << "the button stays at the bottom";
    // Beside the title, where the label draws nothing.
    click(disabled, QPointF(12, 10));
    driver.step(400);
    EXPECT_EQ(model.currentPage(), 1);

    QQuickItem* finish = button(1);
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->property("text").toString(), "Get Started");
    clickCentre(finish);
    clickCentre(finish);
    EXPECT_EQ(completed.count(), 2);
    EXPECT_EQ(model.currentPage(), 1);
}

TEST_F(OnboardingViewTest, ASingleStepShowsNoDotsAndNoStepsShowAnEmptyFrame)
{
    ASSERT_NO_FATAL_FAILURE(show({gradientStep()}));
    EXPECT_FALSE(item("pageIndicator")->isVisible());
    ASSERT_TRUE(button(0));
    EXPECT_EQ(button(0)->property("text").toString(), "Get Started");
    model.setSteps({});
    driver.step(50);
    EXPECT_EQ(button(0), nullptr);
    EXPECT_FALSE(item("pageIndicator")->isVisible());
    EXPECT_EQ(view.rootObject()->size(), QSizeF(480, 540));
}

TEST_F(OnboardingViewTest, TheActionColumnIsCappedByTheActionWidthAndPlacedByTheAlignment)
{
    ASSERT_NO_FATAL_FAILURE(show({customStep(true), OnboardingCustomContentStep{}}));
    struct Case {
        const char* name;
        Qt::Alignment alignment;
        std::optional<double> maxWidth;
        double x; // of the button within its page
        double width;
    };
    const Case cases[] = {
        {"no cap: the page's width inside its padding", Qt::AlignCenter, std::nullopt, 40, 400},
        {"capped, centred", Qt::AlignCenter, 200, 140, 200},
        {"capped, leading", Qt::AlignLeft | Qt::AlignVCenter, 200, 40, 200},
        {"capped, trailing", Qt::AlignRight | Qt::AlignVCenter, 200, 240, 200},
    };
    // A short validation message above the button leaves the column as wide as the button.
    const char* phases[] = {"custom page", "custom page with its message", "content page"};
    for (int phase = 0; phase < 3; ++phase) {
        const int page = phase == 2 ? 1 : 0;
        if (phase == 1) {
            model.setSteps({customStep(false), OnboardingCustomContentStep{}});
            driver.step(50);
            ASSERT_TRUE(findItem(item("onboardingPage0"), "validationMessage")->isVisible());
        } else if (phase == 2) {
            model.advance(false);
            driver.step(400);
            ASSERT_EQ(model.currentPage(), 1);
        }
        for (const Case& c : cases) {
            OnboardingViewConfiguration configuration = model.configuration();
            configuration.actionAlignment = c.alignment;
            configuration.actionMaxWidth = c.maxWidth;
            model.setConfiguration(configuration);
            driver.step(50);
            // A grab polishes every layout that the change reached, nested ones included.
            view.grabWindow();
            QQuickItem* host = item(QStringLiteral("onboardingPage%1").arg(page));
            QQuickItem* primary = button(page);
            ASSERT_TRUE(host && primary);
            EXPECT_EQ(primary->mapToItem(host, QPointF(0, 0)).x(), c.x) << phases[phase] << ", " << c.name;
            EXPECT_EQ(primary->width(), c.width) << phases[phase] << ", " << c.name;
        }
    }
}

} // namespace

namespace {

// The looping movie of a highlight page, in a real window.
class OnboardingVideoTest : public ::testing::Test {
protected:
    void show(const QString& movie)
    {
        view = std::make_unique<QQuickView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setInitialProperties({{"url", QUrl::fromLocalFile(Fixtures::path(movie))}});
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Product/VideoPlayerView.qml")));
        ASSERT_EQ(view->status(), QQuickView::Ready) << view->errors().value(0).toString().toStdString();
        view->resize(320, 180);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        movie_ = view->rootObject()->findChild<OnboardingVideoPlayer*>();
        ASSERT_TRUE(movie_);
        ASSERT_TRUE(movie_->player());
    }

    std::unique_ptr<QQuickView> view;
    QPointer<OnboardingVideoPlayer> movie_;
};

TEST_F(OnboardingVideoTest, ALoopingMovieIsMutedPausesOffItsPageAndGoesWithItsView)
{
    ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("solid-blue.mp4")));
    VideoPlayer* player = movie_->player();
    EXPECT_TRUE(player->isMuted());
    // One second of blue: it starts again by itself, more than once.
    ASSERT_TRUE(processEventsUntil([&] { return player->loopCount() >= 2; }, 30000)) << player->loopCount();
    const QColor shown = view->grabWindow().pixelColor(160, 90);
    EXPECT_GT(shown.blue(), 200) << "the movie fills the view";
    EXPECT_LT(shown.red(), 60);

    OnboardingPage::of(view->rootObject(), true)->setCurrent(false);
    EXPECT_FALSE(movie_->isActive());
    EXPECT_TRUE(player->isPaused()) << "a page off screen decodes nothing";
    OnboardingPage::of(view->rootObject(), true)->setCurrent(true);
    EXPECT_FALSE(player->isPaused()) << "and resumes where it stopped";

    const QPointer<VideoPlayer> watched = player;
    view.reset();
    EXPECT_TRUE(watched.isNull()) << "no player after its view is gone";
}

TEST_F(OnboardingVideoTest, AnUnplayableMovieLeavesTheViewBlank)
{
    ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("corrupt.mp4")));
    QSignalSpy failed(movie_->player(), &VideoPlayer::failed);
    ASSERT_TRUE(processEventsUntil([&] { return failed.count() > 0; }, 30000));
    const QImage frame = view->grabWindow();
    EXPECT_LT(QColor(frame.pixel(160, 90)).blue(), 100) << "nothing drawn";
}

} // namespace
