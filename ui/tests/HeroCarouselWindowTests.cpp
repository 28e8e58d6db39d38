#include "HeroCarouselModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

// A 1000-wide carousel of five items: cells of 700 from x 150, cell j resting at 150 + 700 j.
const char* scene = R"(
import QtQuick
import Vistrel.UI

Window {
    width: 1000
    height: 460
    visible: true
    color: "black"
    readonly property alias carousel: carousel

    HeroCarouselView {
        id: carousel
        width: 1000
        height: 400
        items: [{ "id": "a" }, { "id": "b" }, { "id": "c" }, { "id": "d" }, { "id": "e" }]
    }
}
)";

// Repeater-made items are found through the item tree, not the object tree.
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

class HeroCarouselWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(scene, QUrl(QStringLiteral("qrc:/test/Carousel.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        carousel = window->property("carousel").value<QQuickItem*>();
        model = carousel->property("model").value<HeroCarouselModel*>();
        track = carousel->property("track").value<QQuickItem*>();
        ASSERT_TRUE(model && track);
        changes = std::make_unique<QSignalSpy>(carousel, SIGNAL(currentItemChange(QVariant)));
        QTest::qWait(400); // the first width's alignment
    }

    double contentX() const { return track->property("contentX").toDouble(); }

    // Drags until the track has moved by `distance` (positive towards later pages), in steps of `step`
    // every `interval` ms, holds still for `hold` ms, releases, and waits for the track to come to rest.
    void drag(int distance, int step, int interval, int hold)
    {
        QPoint at(500, 200);
        const double start = contentX();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, at);
        for (int i = 0; i < 200 && std::abs(contentX() - start) < std::abs(distance); ++i) {
            at.rx() -= distance > 0 ? step : -step;
            QTest::mouseMove(window.get(), at, interval);
        }
        // The delay also advances the events' timestamps, so a hold reads as one.
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at, hold);
        settle();
    }

    void settle()
    {
        QTest::qWait(100);
        for (int i = 0; i < 100 && track->property("moving").toBool(); ++i) {
            QTest::qWait(50);
        }
        QTest::qWait(1500);
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* carousel = nullptr;
    QQuickItem* track = nullptr;
    HeroCarouselModel* model = nullptr;
    std::unique_ptr<QSignalSpy> changes;
};

} // namespace

TEST_F(HeroCarouselWindow, DragsPastAThirdOfAPageMoveOnePage)
{
    EXPECT_EQ(model->currentIndex(), 0);
    EXPECT_EQ(changes->size(), 0) << "not on first show";
    // 250 points from page 1, released at rest: page 2.
    drag(250, 10, 10, 300);
    EXPECT_EQ(model->currentIndex(), 1);
    EXPECT_NEAR(contentX(), 850, 0.5);
    EXPECT_EQ(changes->size(), 1);
    // 200 points: back to page 2 again.
    drag(200, 10, 10, 300);
    EXPECT_EQ(model->currentIndex(), 1);
    EXPECT_NEAR(contentX(), 850, 0.5);
    EXPECT_EQ(changes->size(), 1) << "a settle on the same item reports nothing";
    // A fast flick of 150 points moves one page, not more.
    drag(150, 30, 5, 0);
    EXPECT_EQ(model->currentIndex(), 2);
    EXPECT_NEAR(contentX(), 1550, 0.5);
    EXPECT_EQ(changes->size(), 2);
    // Backwards past a third.
    drag(-300, 10, 10, 300);
    EXPECT_EQ(model->currentIndex(), 1);
    EXPECT_EQ(changes->size(), 3);
}

TEST_F(HeroCarouselWindow, ButtonsShowUnderThePointerAndStopAtTheEnds)
{
    QQuickItem* left = findItem(carousel, QStringLiteral("leftButton"));
    QQuickItem* right = findItem(carousel, QStringLiteral("rightButton"));
    ASSERT_TRUE(left && right);
    // The fades take 0.18 s; a loaded machine may draw them late.
    const auto fadesTo = [](QQuickItem* button, double opacity) {
        return QTest::qWaitFor([&] { return button->opacity() == opacity; }, 5000);
    };
    QTest::mouseMove(window.get(), QPoint(500, 440));
    EXPECT_TRUE(fadesTo(right, 0)) << "hidden without the pointer";
    QTest::mouseMove(window.get(), QPoint(500, 200));
    EXPECT_TRUE(fadesTo(right, 1));
    EXPECT_EQ(left->opacity(), 0) << "nothing before the first page";
    // Pressing where the left button would be does nothing on the first page.
    model->pageBy(-1);
    settle();
    EXPECT_EQ(model->currentIndex(), 0);
    for (int page = 1; page < 5; ++page) {
        const QPointF centre = right->mapToScene(QPointF(right->width() / 2 - 6, right->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
        settle();
        EXPECT_EQ(model->currentIndex(), page);
    }
    EXPECT_TRUE(fadesTo(right, 0)) << "nothing after the last page";
    model->pageBy(+1);
    settle();
    EXPECT_EQ(model->currentIndex(), 4);
    EXPECT_EQ(changes->size(), 4) << "one change per settle on another item";
}
