#include "HostingController.h"
#include "NavigationAttached.h"
#include "SheetCoordinator.h"
#include "SheetPresenter.h"
#include "TestRoutes.h"

#include <QDir>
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
                implicitWidth: 320; implicitHeight: 200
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
