#include "AppLogger.h"
#include "HostingController.h"
#include "NavigationRouter.h"
#include "TestRoutes.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

class NavigationRouterTest : public ::testing::Test {
protected:
    NavigationRouterTest()
    {
        component.setData(R"(
            import QtQuick
            Item { property var route; property string kind: "page"; property string title: route ? route.description : "" }
        )",
                          QUrl::fromLocalFile("/virtual/Page.qml"));
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
    }

    static std::function<ViewController*(const PageRoute&)> titledController()
    {
        return [](const PageRoute& route) {
            auto* controller = new ViewController();
            controller->setTitle(route.name);
            return controller;
        };
    }

    QQmlEngine engine;
    QQmlComponent component{&engine};
    NavigationRouter router;
};

} // namespace

TEST_F(NavigationRouterTest, ALaterRegistrationReplacesTheEarlier)
{
    router.navigationDestination<PageRoute>(titledController());
    router.navigationDestination<PageRoute>(&component);
    std::unique_ptr<ViewController> controller(router.viewController(page("A")));
    EXPECT_NE(qobject_cast<HostingController*>(controller.get()), nullptr);

    router.navigationDestination<PageRoute>(titledController());
    controller.reset(router.viewController(page("A")));
    EXPECT_EQ(qobject_cast<HostingController*>(controller.get()), nullptr);
    EXPECT_EQ(controller->title(), "A");
}

TEST_F(NavigationRouterTest, UnregisteredRoutesGiveEmptyContent)
{
    router.navigationDestination<PageRoute>(&component);
    std::unique_ptr<QQuickItem> item(router.view(AnyRoute::of(DetailRoute{1})));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->metaObject(), &QQuickItem::staticMetaObject);
    EXPECT_TRUE(item->childItems().isEmpty());

    std::unique_ptr<ViewController> controller(router.viewController(AnyRoute::of(DetailRoute{1})));
    EXPECT_EQ(controller->metaObject(), &ViewController::staticMetaObject);
    EXPECT_EQ(controller->item()->metaObject(), &QQuickItem::staticMetaObject);
}

TEST_F(NavigationRouterTest, ViewsCarryTheirOwnRoute)
{
    // QML registers by name, which the type's registration makes known.
    qRegisterMetaType<PageRoute>();
    router.navigationDestination(QStringLiteral("PageRoute"), &component);
    QQuickItem parent;
    QQuickItem* first = router.view(page("A"), &parent);
    QQuickItem* second = router.view(page("B"), &parent);
    EXPECT_EQ(first->parentItem(), &parent);
    EXPECT_EQ(first->property("route").value<AnyRoute>(), page("A"));
    EXPECT_EQ(second->property("route").value<AnyRoute>(), page("B"));
}

TEST_F(NavigationRouterTest, CrossesBetweenViewsAndControllers)
{
    router.navigationDestination<PageRoute>(&component);
    std::unique_ptr<ViewController> hosting(router.viewController(page("A")));
    ASSERT_NE(qobject_cast<HostingController*>(hosting.get()), nullptr);
    EXPECT_EQ(hosting->item()->property("kind").toString(), "page");
    EXPECT_EQ(hosting->item()->property("route").value<AnyRoute>(), page("A"));
    EXPECT_EQ(hosting->title(), "PageRoute(A)") << "the page's title is the controller's";
    hosting->item()->setProperty("title", "Renamed");
    EXPECT_EQ(hosting->title(), "Renamed");

    QPointer<ViewController> made;
    router.navigationDestination<DetailRoute>([&made](const DetailRoute&) {
        made = new ViewController();
        return made.data();
    });
    std::unique_ptr<QQuickItem> embedding(router.view(AnyRoute::of(DetailRoute{2})));
    ASSERT_TRUE(made);
    EXPECT_EQ(embedding.get(), made->item());
    embedding.reset();
    EXPECT_FALSE(made) << "the controller lives as long as its item";
}

TEST_F(NavigationRouterTest, AnUnknownTypeNameRegistersNothing)
{
    router.navigationDestination(QStringLiteral("NoSuchRoute"), &component);
    std::unique_ptr<ViewController> controller(router.viewController(AnyRoute::of(QString("x"))));
    EXPECT_EQ(qobject_cast<HostingController*>(controller.get()), nullptr);
}

TEST_F(NavigationRouterTest, EachRegistrationAndResolutionIsLoggedInItsOwnWords)
{
    QStringList lines;
    AppLogger::setSink([&lines](const AppLogger::Entry& entry) { lines << entry.line; });
    const struct {
        std::function<void()> ask;
        QString line;
    } cases[] = {
        {[&] { router.navigationDestination<PageRoute>(&component); },
         "Registered View destination for PageRoute"},
        {[&] {
             router.navigationDestination<DetailRoute>(
                 [](const DetailRoute&) { return new ViewController(); });
         },
         "Registered ViewController destination for DetailRoute"},
        {[&] { delete router.view(page("A")); }, "Resolved view for route PageRoute(A)"},
        {[&] { delete router.view(AnyRoute::of(DetailRoute{2})); },
         "Resolved ViewController for route DetailRoute(2), wrapping in AnyView"},
        {[&] { delete router.viewController(page("B")); },
         "Resolved View for route PageRoute(B), wrapping in NSHostingController"},
        {[&] { delete router.viewController(AnyRoute::of(DetailRoute{3})); },
         "Resolved ViewController for route DetailRoute(3)"},
        {[&] { delete router.viewController(AnyRoute::of(QString("x"))); },
         "Attempting to present unregistered route: x"},
    };
    for (const auto& c : cases) {
        lines.clear();
        c.ask();
        ASSERT_EQ(lines.size(), 1) << c.line.toStdString();
        EXPECT_TRUE(lines.first().endsWith(c.line)) << lines.first().toStdString();
        EXPECT_TRUE(lines.first().contains(QStringLiteral("🧭"))) << lines.first().toStdString();
    }
    AppLogger::setSink({});
}
