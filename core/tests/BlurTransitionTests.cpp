#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

// The plugin is imported once, by the other tests of this program.

TEST(BlurTransition, BlursInOrOutAndLeavesTheViewSharpWithoutItsLayer)
{
    for (const bool removal : {false, true}) {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine());
        component.setData(QByteArrayLiteral(R"(
import QtQuick
import Norvane.Core
Rectangle {
    width: 100; height: 100
    property alias transition: blur
    Rectangle { id: bar; objectName: "bar"; width: 50; height: 50; color: "black" }
    states: State { name: "moved"; PropertyChanges { target: bar; x: 10 } }
    transitions: BlurTransition { id: blur; view: bar; duration: 300 }
}
)"),
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        view.setContent(QUrl(), &component, root.release());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QObject* transition = view.rootObject()->property("transition").value<QObject*>();
        QQuickItem* bar = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("bar"));
        ASSERT_TRUE(transition && bar);
        EXPECT_EQ(transition->property("radius").toDouble(), 10) << "the toolkit's blur radius";
        transition->setProperty("removal", removal);

        view.rootObject()->setProperty("state", QStringLiteral("moved"));
        QList<double> radii;
        while (radii.size() < 500 &&
               (radii.isEmpty() || QQmlProperty::read(bar, QStringLiteral("layer.enabled")).toBool())) {
            QTest::qWait(10);
            radii.append(transition->property("currentRadius").toDouble());
        }
        ASSERT_GT(radii.size(), 5) << removal;
        EXPECT_FALSE(QQmlProperty::read(bar, QStringLiteral("layer.enabled")).toBool()) << removal;
        // On the way: a blur between none and the full radius, growing or shrinking.
        const double middle = radii[radii.size() / 2];
        EXPECT_GT(middle, 0.5) << removal;
        EXPECT_LT(middle, 9.5) << removal;
        EXPECT_LT(removal ? radii.first() : radii.last(), removal ? radii.last() : radii.first()) << removal;
    }
}
