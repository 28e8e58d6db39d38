#include "NavigationAttached.h"
#include "TestRoutes.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

namespace {

// A tree whose root carries a router, with a route destination deep inside that starts hidden.
class NavigationEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty("testRouter", &router);
        qRegisterMetaType<PageRoute>();
        component.setData(R"(
            import QtQuick
            import Norvane.Core
            Item {
                Navigation.router: testRouter
                property alias destination: destination
                property alias inner: inner
                property alias outside: outside
                Item {
                    id: inner
                    property bool sees: Navigation.router === testRouter
                    RouteDestination {
                        id: destination
                        visible: false
                        routeType: "PageRoute"
                        component: Component { Item { property var route; objectName: "page" } }
                    }
                }
                Item { id: outside; Navigation.router: null }
            }
        )",
                          QUrl::fromLocalFile("/virtual/Environment.qml"));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_NE(root, nullptr);
    }
    QQuickItem* child(const char* name) const { return root->property(name).value<QQuickItem*>(); }

    QQmlEngine engine;
    NavigationRouter router;
    QQmlComponent component{&engine};
    std::unique_ptr<QQuickItem> root;
};

} // namespace

TEST_F(NavigationEnvironmentTest, ValuesComeFromTheNearestAncestorThatSetsThem)
{
    QQuickItem* inner = child("inner");
    EXPECT_EQ(NavigationAttached::of(inner)->router(), &router);
    EXPECT_TRUE(inner->property("sees").toBool());
    EXPECT_EQ(NavigationAttached::of(child("outside"))->router(), nullptr) << "its own value, even null";
    EXPECT_EQ(NavigationAttached::of(inner)->navigationItem(), nullptr);

    // Moved under another tree, the item resolves anew and its bindings follow.
    QQuickItem elsewhere;
    inner->setParentItem(&elsewhere);
    EXPECT_EQ(NavigationAttached::of(inner)->router(), nullptr);
    EXPECT_FALSE(inner->property("sees").toBool());
    inner->setParentItem(root.get());
    EXPECT_TRUE(inner->property("sees").toBool());
}

TEST_F(NavigationEnvironmentTest, ADestinationRegistersWhenItBecomesVisible)
{
    std::unique_ptr<QQuickItem> unregistered(router.view(page("A")));
    EXPECT_TRUE(unregistered->objectName().isEmpty());
    child("destination")->setVisible(true);
    std::unique_ptr<QQuickItem> made(router.view(page("A")));
    EXPECT_EQ(made->objectName(), "page");
    EXPECT_EQ(made->property("route").value<AnyRoute>(), page("A"));
}
