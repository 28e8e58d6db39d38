#include "AppLogger.h"
#include "DismissAction.h"
#include "HostingController.h"
#include "NavigationAttached.h"
#include "SheetCoordinator.h"
#include "SheetPresenter.h"
#include "TestRoutes.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

AnyRoute sheet(const char* name)
{
    return AnyRoute::of(QString::fromLatin1(name));
}

// Routed sheets over a 640 × 480 window; a sheet's content is a 320 × 200 card naming its route.
class SheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qputenv("QSG_RENDER_LOOP", "basic"); }

    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        card.setData(R"(
            import QtQuick
            Rectangle {
                property var route
                // "narrow" and "flat" fit in no width and no height.
                implicitWidth: route && route.value === "narrow" ? 0 : 320
                implicitHeight: route && route.value === "flat" ? 0 : 200
                color: "#2a6fdb"
                Text { anchors.centerIn: parent; text: route ? route.value : ""; color: "white"; font.pixelSize: 24 }
            }
        )",
                     QUrl::fromLocalFile("/virtual/Card.qml"));
        ASSERT_TRUE(card.isReady()) << card.errorString().toStdString();
        window.resize(640, 480);
        window.setColor(QColor("#f0f0f0"));
        coordinator = std::make_unique<SheetCoordinator>(
            host, QList<AnyRoute>{},
            [this](NavigationRouter& router) { router.navigationDestination<QString>(&card); }, engine);
    }

    void TearDown() override { AppLogger::setSink({}); }

    void recordLines()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines << entry.line; });
    }
    bool logged(const QString& text) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return line.contains(text); });
    }
    // A sheet of no controller's on `on`, open.
    QPointer<QObject> openForeignSheet(QQuickWindow& on, QQuickItem& content)
    {
        QPointer<QObject> foreign = SheetPresenter::open(on, engine, content, {200, 100}, std::nullopt);
        EXPECT_TRUE(foreign);
        EXPECT_TRUE(QTest::qWaitFor([&] { return foreign && foreign->property("opened").toBool(); }));
        return foreign;
    }

    void showHost()
    {
        host.item()->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The route on screen, from the sheet's content.
    QString shown()
    {
        QCoreApplication::processEvents();
        ViewController* presented = coordinator->controller().presentedViewController();
        if (!presented || !coordinator->controller().presentedSheet()) {
            return QString();
        }
        return presented->item()->property("route").value<AnyRoute>().value().toString();
    }
    bool waitFor(const QString& route)
    {
        return QTest::qWaitFor([&] { return shown() == route; });
    }

    QQmlEngine engine;
    QQmlComponent card{&engine};
    QQuickWindow window;
    ViewController host;
    std::unique_ptr<SheetCoordinator> coordinator;
    QStringList lines;
};

} // namespace

TEST_F(SheetTest, SheetsFollowOneAnotherAsEachEnds)
{
    showHost();
    coordinator->present(sheet("A"));
    coordinator->present(sheet("B"));
    coordinator->present(sheet("A"));
    ASSERT_TRUE(waitFor("A"));
    EXPECT_EQ(coordinator->navigator().routes(), (QList<AnyRoute>{sheet("A"), sheet("B")}));
    EXPECT_EQ(coordinator->controller().presentedViewController()->preferredContentSize(), QSizeF(320, 200));
    QTest::qWait(300);
    QImage shot = window.grabWindow();
    QDir().mkpath(screenshots);
    EXPECT_TRUE(shot.save(screenshots + "/nav-sheet.png"));
    // Top-centred: the card's colour at the top middle, the window's beside the sheet.
    EXPECT_EQ(shot.pixelColor(320, 150), QColor("#2a6fdb"));
    EXPECT_NE(shot.pixelColor(60, 150), QColor("#2a6fdb"));

    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(waitFor("B"));
    EXPECT_EQ(coordinator->navigator().routes(), QList<AnyRoute>{sheet("B")});
    QTest::qWait(300);
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator->navigator().routes().isEmpty(); }));
    EXPECT_EQ(shown(), QString());
}

TEST_F(SheetTest, TakingTheShownRouteOutReplacesItsSheet)
{
    showHost();
    coordinator->present(sheet("A"));
    coordinator->present(sheet("B"));
    ASSERT_TRUE(waitFor("A"));
    coordinator->remove(sheet("A"));
    ASSERT_TRUE(waitFor("B"));
    EXPECT_EQ(coordinator->navigator().routes(), QList<AnyRoute>{sheet("B")}) << "B was not dequeued as well";
    coordinator->dismissAll();
    ASSERT_TRUE(waitFor(QString()));
    QTest::qWait(300);
    EXPECT_EQ(SheetPresenter::openSheetCount(window), 0);
}

TEST_F(SheetTest, AWindowlessHostKeepsTheRouteUntilItHasAWindow)
{
    coordinator->present(sheet("A"));
    QCoreApplication::processEvents();
    EXPECT_EQ(coordinator->controller().pendingRoute(), sheet("A"));
    EXPECT_EQ(coordinator->controller().presentedViewController(), nullptr);
    showHost();
    ASSERT_TRUE(waitFor("A"));
    EXPECT_EQ(coordinator->controller().pendingRoute(), std::nullopt);
}

TEST_F(SheetTest, EmptyContentIsPresentedAt400By300)
{
    showHost();
    coordinator->present(AnyRoute::of(DetailRoute{1}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator->controller().presentedSheet() != nullptr; }));
    EXPECT_EQ(coordinator->controller().presentedViewController()->preferredContentSize(), QSizeF(400, 300));
}

TEST_F(SheetTest, PresentedContentEndsItsOwnSheetOnce)
{
    QQuickItem content;
    EXPECT_EQ(SheetPresenter::presentSheet(*host.item(), content, QString("Title"), {300, 200}), nullptr)
        << "no window, no sheet";
    EXPECT_EQ(NavigationAttached::of(&content)->dismissAction(), nullptr);
    showHost();
    QQmlEngine::setContextForObject(host.item(), engine.rootContext());
    QPointer<QObject> presented =
        SheetPresenter::presentSheet(*host.item(), content, QString("Title"), {300, 200});
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->property("title").toString(), "Title");
    ASSERT_TRUE(QTest::qWaitFor([&] { return presented->property("opened").toBool(); }));
    DismissAction* dismiss = NavigationAttached::of(&content)->dismissAction();
    ASSERT_NE(dismiss, nullptr);
    int ends = 0;
    QObject::connect(presented.data(), &QObject::destroyed, [&ends] { ++ends; });
    dismiss->dismiss();
    dismiss->dismiss();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presented; }));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(NavigationAttached::of(&content)->dismissAction(), nullptr);
    EXPECT_EQ(SheetPresenter::openSheetCount(window), 0);
}

TEST_F(SheetTest, ContentWithADismissActionOfItsOwnIsHandedItsSheetsEnd)
{
    showHost();
    QQmlEngine::setContextForObject(host.item(), engine.rootContext());
    QQmlComponent sheetView(&engine);
    sheetView.setData("import QtQuick\nItem { property QtObject dismissAction: null }", QUrl());
    std::unique_ptr<QObject> made(sheetView.create());
    auto* content = qobject_cast<QQuickItem*>(made.get());
    ASSERT_NE(content, nullptr) << qPrintable(sheetView.errorString());
    QPointer<QObject> presented =
        SheetPresenter::presentSheet(*host.item(), *content, std::nullopt, {300, 200});
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->property("title").toString(), QString()) << "no title gives an empty one";
    auto* dismiss = qobject_cast<DismissAction*>(content->property("dismissAction").value<QObject*>());
    ASSERT_NE(dismiss, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presented->property("opened").toBool(); }));
    dismiss->dismiss();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presented; }));
    EXPECT_EQ(SheetPresenter::openSheetCount(window), 0);
}

TEST_F(SheetTest, ContentThatFitsInNoWidthOrNoHeightIsPresentedAt400By300)
{
    showHost();
    for (const char* route : {"narrow", "flat"}) {
        coordinator->present(sheet(route));
        ASSERT_TRUE(waitFor(QString::fromLatin1(route)));
        EXPECT_EQ(coordinator->controller().presentedViewController()->item()->implicitWidth() *
                      coordinator->controller().presentedViewController()->item()->implicitHeight(),
                  0)
            << route;
        EXPECT_EQ(coordinator->controller().presentedViewController()->preferredContentSize(),
                  QSizeF(400, 300))
            << route;
        coordinator->dismissAll();
        ASSERT_TRUE(waitFor(QString()));
    }
}

TEST_F(SheetTest, AHiddenOrInactiveHostWindowIsOrderedFrontForItsSheet)
{
    recordLines();
    // Hidden: the host is in a window nobody has shown.
    host.item()->setParentItem(window.contentItem());
    coordinator->present(sheet("A"));
    ASSERT_TRUE(waitFor("A"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(logged(QStringLiteral("host.window is not key or visible — calling makeKeyAndOrderFront")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActive(); }));

    // Shown, but another window is key.
    coordinator->dismissAll();
    ASSERT_TRUE(waitFor(QString()));
    QQuickWindow other;
    other.resize(200, 200);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActive() && !window.isActive(); }));
    lines.clear();
    coordinator->present(sheet("B"));
    ASSERT_TRUE(waitFor("B"));
    EXPECT_TRUE(logged(QStringLiteral("host.window is not key or visible — calling makeKeyAndOrderFront")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActive(); }));
}

TEST_F(SheetTest, ASheetEndingOnAnotherWindowLeavesTheQueue)
{
    showHost();
    QQuickWindow other;
    other.resize(300, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    coordinator->present(sheet("A"));
    coordinator->present(sheet("B"));
    ASSERT_TRUE(waitFor("A"));
    QQuickItem content;
    QPointer<QObject> foreign = openForeignSheet(other, content);
    SheetPresenter::close(*foreign);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !foreign; }));
    EXPECT_EQ(shown(), QStringLiteral("A"));
    EXPECT_EQ(coordinator->navigator().routes(), (QList<AnyRoute>{sheet("A"), sheet("B")}));
}

TEST_F(SheetTest, TheLastSheetToEndOnTheHostWindowMovesTheQueueOnWhoeverOpenedIt)
{
    showHost();
    coordinator->present(sheet("A"));
    coordinator->present(sheet("B"));
    ASSERT_TRUE(waitFor("A"));
    QQuickItem content;
    QPointer<QObject> foreign = openForeignSheet(window, content);
    // A's sheet ends under the other one: a sheet is still attached, the queue stays.
    QPointer<QObject> ownSheet = coordinator->controller().presentedSheet();
    SheetPresenter::close(*ownSheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ownSheet; }));
    EXPECT_EQ(coordinator->navigator().routes(), (QList<AnyRoute>{sheet("A"), sheet("B")}));
    // The other sheet ends last: A leaves the queue and B is shown.
    SheetPresenter::close(*foreign);
    ASSERT_TRUE(waitFor("B"));
    EXPECT_EQ(coordinator->navigator().routes(), QList<AnyRoute>{sheet("B")});
}

TEST_F(SheetTest, AHostAlreadyInAWindowIsObservedFromTheStart)
{
    showHost();
    recordLines();
    SheetCoordinator late(host, {}, {}, engine);
    EXPECT_EQ(
        lines.filter(QStringLiteral("Host window became non-nil, trying to present pending route")).size(),
        1);
    EXPECT_TRUE(logged(QStringLiteral("No pending route to present")));
}
