#include "ColourPages.h"
#include "HostingController.h"
#include "SplitViewCoordinator.h"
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

// Coloured columns in a 900 × 400 toolbar window.
class SplitNavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadColourPage(engine, column);
        window = std::make_unique<ToolbarWindow>(engine);
        window->resize(900, 400);
        coordinator = std::make_unique<SplitViewCoordinator>(
            QList<AnyRoute>{colour("#c0392b"), colour("#27ae60"), colour("#2980b9")},
            [this](NavigationRouter& router) { router.navigationDestination<QString>(&column); }, engine);
        QQuickItem* view = coordinator->controller().item();
        view->setParentItem(window->contentArea());
        view->setSize(QSizeF(900, 400));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        apply();
    }
    void apply()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QTest::qWait(50);
    }
    QList<QQuickItem*> columns() const { return coordinator->controller().columns(); }
    QString colourOf(QQuickItem* item) const
    {
        const auto* holder = item->property("container").value<QQuickItem*>();
        return holder->childItems().first()->property("route").value<AnyRoute>().value().toString();
    }
    QStringList colours() const
    {
        QStringList names;
        for (QQuickItem* item : columns()) {
            names << colourOf(item);
        }
        return names;
    }

    QQmlEngine engine;
    QQmlComponent column{&engine};
    std::unique_ptr<ToolbarWindow> window;
    std::unique_ptr<SplitViewCoordinator> coordinator;
};

} // namespace

TEST_F(SplitNavigationTest, ThreeColumnsTheFirstFixedAndTheToolbarAtTheSecond)
{
    ASSERT_EQ(colours(), (QStringList{"#c0392b", "#27ae60", "#2980b9"}));
    EXPECT_EQ(columns().at(0)->width(), 200);
    EXPECT_GE(columns().at(1)->width(), 200);
    EXPECT_EQ(window->toolbar().leading(), columns().at(1)->x());
    const QImage shot = window->grabWindow();
    QDir().mkpath(screenshots);
    EXPECT_TRUE(shot.save(screenshots + "/nav-split.png"));
    EXPECT_EQ(shot.pixelColor(100, 300), QColor("#c0392b"));
    EXPECT_EQ(shot.pixelColor(int(columns().at(1)->x()) + 20, 300), QColor("#27ae60"));
    EXPECT_EQ(shot.pixelColor(880, 300), QColor("#2980b9"));
}

TEST_F(SplitNavigationTest, ReorderingBuildsNothingAndRepeatsShareAColumn)
{
    const int made = coordinator->controller().madeCount();
    coordinator->setRoutes({colour("#c0392b"), colour("#27ae60"), colour("#2980b9")});
    apply();
    coordinator->setRoutes({colour("#27ae60"), colour("#c0392b"), colour("#2980b9")});
    apply();
    EXPECT_EQ(colours(), (QStringList{"#27ae60", "#c0392b", "#2980b9"}));
    EXPECT_EQ(coordinator->controller().madeCount(), made);

    coordinator->setRoutes({colour("#27ae60"), colour("#27ae60"), colour("#8e44ad")});
    apply();
    EXPECT_EQ(colours(), (QStringList{"#27ae60", "#8e44ad"})) << "the new route goes after the last column";
    EXPECT_EQ(coordinator->controller().madeCount(), made + 1);

    coordinator->setRoutes({colour("#27ae60"), colour("#8e44ad")});
    apply();
    coordinator->move(0, 1);
    apply();
    EXPECT_EQ(colours(), (QStringList{"#8e44ad", "#27ae60"}));
    EXPECT_EQ(coordinator->controller().madeCount(), made + 2) << "a move rebuilds the moved route's column";
}

TEST_F(SplitNavigationTest, TheToolbarFollowsADraggedHandle)
{
    // The second column's left edge moves when the first, made elsewhere and so resizable, is dragged.
    coordinator->setRoutes({colour("#2980b9"), colour("#c0392b"), colour("#27ae60")});
    apply();
    ASSERT_EQ(colours(), (QStringList{"#2980b9", "#c0392b", "#27ae60"}));
    QQuickItem* second = columns().at(1);
    const int handle = int(columns().at(0)->width() + (second->x() - columns().at(0)->width()) / 2);
    const double before = second->x();
    const int y = 300;
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(handle, y));
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(window.get(), QPoint(handle + step * 10, y));
    }
    QCoreApplication::processEvents();
    EXPECT_GT(second->x(), before + 50);
    EXPECT_EQ(window->toolbar().leading(), second->x()) << "while the handle is held";
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(handle + 100, y));
    EXPECT_EQ(window->toolbar().leading(), second->x());
}
