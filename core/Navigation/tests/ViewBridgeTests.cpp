#include "ScrollGestureView.h"
#include "ViewControllerWrapper.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

namespace {

void wheel(QWindow& window, QPoint at, int delta, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    QWheelEvent event(at, window.mapToGlobal(at), QPoint(0, delta), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, phase, false);
    QGuiApplication::sendEvent(&window, &event);
}

} // namespace

TEST(ScrollGestureView, TakesTheScrollsSoTheListStaysStill)
{
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData(R"(
        import QtQuick
        import Norvane.Core
        ListView {
            id: list
            property int scrolls: 0
            property int momentum: 0
            width: 300; height: 300
            model: 100
            delegate: Rectangle { width: 300; height: 40; color: index % 2 ? "#eee" : "#ccc" }
            ScrollGestureView {
                objectName: "gesture"
                width: 300; height: 150
                onScrolled: (event) => { list.scrolls++; if (event.isMomentum) list.momentum++ }
            }
        }
    )",
                      QUrl::fromLocalFile("/virtual/List.qml"));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    auto* list = qobject_cast<QQuickItem*>(component.create());
    ASSERT_NE(list, nullptr);
    list->setParentItem(view.contentItem());
    view.resize(300, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    wheel(view, QPoint(150, 50), -120, Qt::ScrollBegin);
    wheel(view, QPoint(150, 50), -120, Qt::ScrollUpdate);
    wheel(view, QPoint(150, 50), -120, Qt::ScrollMomentum);
    wheel(view, QPoint(150, 50), -120, Qt::ScrollEnd);
    QTest::qWait(100);
    EXPECT_EQ(list->property("scrolls").toInt(), 4);
    EXPECT_EQ(list->property("momentum").toInt(), 1);
    EXPECT_EQ(list->property("contentY").toDouble(), 0.0);

    // Below the gesture view the same scroll moves the list.
    wheel(view, QPoint(150, 250), -120);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("contentY").toDouble() > 0; }));
    delete list;
}

TEST(ViewControllerWrapper, ReportsItsSizeByTheRule)
{
    const QSizeF preferred(320, 200);
    struct Case {
        bool fill;
        std::optional<double> width;
        std::optional<double> height;
        QSizeF expected;
    };
    const std::vector<Case> cases{
        {false, 800, 600, preferred},
        {true, 800, std::nullopt, QSizeF(800, 200)},
        {true, std::nullopt, 500, QSizeF(320, 500)},
        {true, std::nullopt, std::nullopt, preferred},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ViewControllerWrapper::sizeThatFits(preferred, c.fill, c.width, c.height), c.expected);
    }
}

TEST(ViewControllerWrapper, FillsItsLayoutWithTheFirstController)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Layouts
        import Norvane.Core
        ColumnLayout {
            width: 500; height: 400
            ViewControllerWrapper { objectName: "wrapper"; fill: true }
        }
    )",
                      QUrl::fromLocalFile("/virtual/Layout.qml"));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> root(component.create());
    auto* wrapper = root->findChild<ViewControllerWrapper*>("wrapper");
    ASSERT_NE(wrapper, nullptr);
    ViewController controller;
    controller.setPreferredContentSize({320, 200});
    wrapper->setViewController(&controller);
    ViewController other;
    wrapper->setViewController(&other);
    EXPECT_EQ(wrapper->viewController(), &controller);
    EXPECT_EQ(wrapper->implicitWidth(), 320);
    QCoreApplication::processEvents();
    QTest::qWait(50);
    EXPECT_EQ(wrapper->width(), 500) << "the layout gives it all the room";
    EXPECT_EQ(wrapper->height(), 400);
    EXPECT_EQ(controller.item()->size(), QSizeF(500, 400));
    controller.item()->setParentItem(nullptr);
}
