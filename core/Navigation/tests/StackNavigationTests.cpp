#include "ColourPages.h"
#include "HostingController.h"
#include "NavigationRouter.h"
#include "RootStackNavigator.h"
#include "StackNavigationController.h"
#include "TimingCurves.h"
#include "ToolbarWindow.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);
constexpr int width = 400;
constexpr int height = 300;

// A stack of plain coloured pages, each titled by its colour, in a toolbar window.
class StackNavigationTest : public ::testing::Test {
protected:
    // Frames are drawn when grabbed, on the GUI thread.
    void SetUp() override
    {
        loadColourPage(engine, page);
        router.navigationDestination<QString>([this](const QString& name) -> ViewController* {
            auto* controller = new HostingController(page, AnyRoute::of(name));
            controller->setTitle(name);
            ++made;
            return controller;
        });
        window = std::make_unique<ToolbarWindow>(engine);
        window->resize(width, height);
        controller = std::make_unique<StackNavigationController>(navigator, router, engine);
        QQuickItem* view = controller->item();
        view->setParentItem(window->contentArea());
        view->setSize(QSizeF(width, height));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Applies the navigator's change and holds its transition at `milliseconds`.
    QAbstractAnimation* holdAt(int milliseconds)
    {
        QCoreApplication::processEvents();
        QAbstractAnimation* transition = controller->transition();
        EXPECT_NE(transition, nullptr);
        if (transition) {
            transition->pause();
            transition->setCurrentTime(milliseconds);
        }
        return transition;
    }
    void settle()
    {
        QCoreApplication::processEvents();
        if (QAbstractAnimation* transition = controller->transition()) {
            transition->setCurrentTime(transition->totalDuration());
        }
        QCoreApplication::processEvents();
    }

    QImage grab(const QString& name)
    {
        QImage shot = window->grabWindow();
        QDir().mkpath(screenshots);
        EXPECT_TRUE(shot.save(screenshots + "/" + name));
        return shot;
    }
    // The pages in the scene, bottom first.
    QList<QQuickItem*> pagesOnScreen() const { return controller->item()->childItems(); }
    QQuickItem* pageItem(qsizetype index) const { return controller->pages().at(index)->item(); }
    QQmlEngine engine;
    QQmlComponent page{&engine};
    NavigationRouter router;
    RootStackNavigator navigator{colour("red")};
    int made = 0;
    std::unique_ptr<ToolbarWindow> window;
    std::unique_ptr<StackNavigationController> controller;
};

} // namespace

TEST_F(StackNavigationTest, PushAndPopSlideWithTheShade)
{
    EXPECT_EQ(pagesOnScreen(), QList<QQuickItem*>{pageItem(0)});
    EXPECT_EQ(controller->navigationItem().title(), "red");
    EXPECT_EQ(controller->navigationItem().index(), 0);
    EXPECT_FALSE(controller->navigationItem().hasBackAction());
    // The title has come into the toolbar.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto* title = window->toolbarView()->findChild<QQuickItem*>("title");
        return title && title->property("text") == "red" && title->opacity() == 1.0 && title->x() == 16;
    }));
    QImage shot = grab("nav-stack-rest.png");
    EXPECT_EQ(shot.pixelColor(width / 2, height / 2), QColor(Qt::red));

    navigator.push(colour("blue"));
    holdAt(StackNavigationController::slideMilliseconds / 2);
    // Half-way through the ease-out the new page's edge is at 0.315 W and the old page is shaded.
    const double progress = TimingCurves::easeOut().valueForProgress(0.5);
    const int edge = qRound(width * (1 - progress));
    EXPECT_NEAR(pageItem(1)->x(), width * (1 - progress), 2.0);
    shot = grab("nav-stack-push50.png");
    EXPECT_EQ(shot.pixelColor(edge + 3, height / 2), QColor(Qt::blue));
    const QColor shaded = shot.pixelColor(edge - 3, height / 2);
    EXPECT_NEAR(shaded.red(), 255 * (1 - 0.55 * progress), 3);
    EXPECT_EQ(shaded.blue(), 0);

    settle();
    EXPECT_EQ(pagesOnScreen(), QList<QQuickItem*>{pageItem(1)});
    EXPECT_EQ(pageItem(1)->x(), 0);
    EXPECT_EQ(controller->navigationItem().index(), 1);
    EXPECT_TRUE(controller->navigationItem().hasBackAction());
    EXPECT_EQ(StackNavigationController::stackNavigator(controller->pages().at(1)->content()), &navigator);
    EXPECT_EQ(StackNavigationController::stackNavigator(*controller->pages().at(1)), nullptr);
    EXPECT_EQ(controller->navigationItem().transitionDirection(), NavigationItem::Edge::trailing);

    navigator.pop();
    holdAt(StackNavigationController::slideMilliseconds / 2);
    shot = grab("nav-stack-pop50.png");
    // The leaving page is at 0.685 W; the revealed page brightens from 0.55 × 0.685 shade.
    const int leavingEdge = qRound(width * progress);
    EXPECT_EQ(shot.pixelColor(leavingEdge + 3, height / 2), QColor(Qt::blue));
    EXPECT_NEAR(shot.pixelColor(leavingEdge - 3, height / 2).red(), 255 * (1 - 0.55 * progress), 3);
    ASSERT_EQ(pagesOnScreen().size(), 2);
    EXPECT_EQ(pagesOnScreen().first(), pageItem(0)) << "the revealed page lies below";
    settle();
    EXPECT_EQ(pagesOnScreen(), QList<QQuickItem*>{pageItem(0)});
    EXPECT_FALSE(controller->navigationItem().hasBackAction());
    EXPECT_EQ(controller->navigationItem().transitionDirection(), NavigationItem::Edge::leading);
}

TEST_F(StackNavigationTest, AChangeMidSlideStartsFromTheScreen)
{
    navigator.push(colour("green"));
    QPointer<QAbstractAnimation> first = holdAt(100);
    QQuickItem* green = pageItem(1);
    const double onScreen = green->x();
    const qint64 firstTransition = controller->animationID();
    navigator.push(colour("yellow"));
    QAbstractAnimation* second = holdAt(0);
    EXPECT_EQ(controller->animationID(), firstTransition + 1);
    EXPECT_EQ(green->x(), onScreen) << "the covered page goes on from where it is on screen";
    second->setCurrentTime(100);
    EXPECT_LT(green->x(), onScreen);
    ASSERT_TRUE(first);
    first->setCurrentTime(first->totalDuration());
    QCoreApplication::processEvents();
    // The first transition's end did nothing: the second is still under way.
    EXPECT_EQ(pagesOnScreen().size(), 3);
    EXPECT_GT(pageItem(2)->x(), 0);
    settle();
    EXPECT_EQ(pagesOnScreen(), QList<QQuickItem*>{pageItem(2)});
}

TEST_F(StackNavigationTest, PagesAreReusedByPosition)
{
    navigator.push(colour("blue"));
    settle();
    StackPageController* first = controller->pages().at(0);
    ASSERT_EQ(made, 2);
    navigator.setRoutes({colour("red"), colour("green")});
    settle();
    EXPECT_EQ(controller->pages().at(0), first);
    EXPECT_EQ(made, 3);
    navigator.setRoutes({colour("green")});
    settle();
    EXPECT_EQ(made, 4) << "a route at another position gets a new page";
    static_cast<Navigator&>(navigator).setRoutes({});
    settle();
    EXPECT_TRUE(pagesOnScreen().isEmpty());
    EXPECT_EQ(controller->navigationItem().title(), std::nullopt);
    EXPECT_EQ(controller->navigationItem().index(), std::nullopt);
}

TEST_F(StackNavigationTest, TheBackChevronPops)
{
    navigator.push(colour("blue"));
    settle();
    QQuickItem* back = window->toolbarView()->findChild<QQuickItem*>("backButton");
    ASSERT_NE(back, nullptr) << "the navigation item is in the toolbar";
    ASSERT_TRUE(QTest::qWaitFor([&] { return back->opacity() == 1.0; }));
    const QPoint centre = back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre);
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator.routes(), QList<AnyRoute>{colour("red")});
}
