#include "EventWait.h"
#include "QmlSceneWindow.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

// A paging button at (20, 20), a popover row 200 wide at (0, 100) and a section header 300 wide at
// (0, 160); each counts its clicks.
const char* const scene = R"(
import QtQuick
import Vistrel.UI
Item {
    width: 320; height: 220
    property int pages: 0
    property int rows: 0
    property int presses: 0
    PagingButton { objectName: "paging"; x: 20; y: 20; direction: PagingButton.Right; onClicked: parent.pages += 1 }
    Column {
        y: 100; width: 200
        PopoverRowButtonStyle {
            id: row
            objectName: "row"
            onClicked: parent.parent.rows += 1
            contentItem: PopoverRow { label: "Fill Screen"; font: row.font }
        }
    }
    SectionHeaderView {
        objectName: "header"
        y: 160; width: 300
        model: ({ title: "Trending", action: { id: "all", title: "Show All", symbol: "chevron.right",
                                                 onPress: () => { presses += 1 } } })
    }
})";

QPointF centre(QQuickItem& item)
{
    return item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
}

} // namespace

TEST(PrimitiveInput, PagingButtonsCallTheirActionOncePerClickAndLightUpOnlyUnderThePointer)
{
    QmlSceneWindow scene(::scene, {320, 220});
    QQuickItem& button = *scene.find("paging");
    EXPECT_EQ(button.width(), 21);
    EXPECT_EQ(button.height(), 44);
    // The plate's fade itself is the screenshots'; here the state it follows.
    EXPECT_FALSE(button.property("isHovered").toBool());
    // Into the window first, then onto the button.
    QTest::mouseMove(&scene.window, QPoint(300, 10));
    QTest::mouseMove(&scene.window, centre(button).toPoint());
    ASSERT_TRUE(processEventsUntil([&] { return button.property("isHovered").toBool(); }));
    EXPECT_EQ(scene.root->property("pages").toInt(), 0);
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centre(button).toPoint());
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centre(button).toPoint());
    EXPECT_EQ(scene.root->property("pages").toInt(), 2);
    QTest::mouseMove(&scene.window, QPoint(300, 10));
    ASSERT_TRUE(processEventsUntil([&] { return !button.property("isHovered").toBool(); }));
}

TEST(PrimitiveInput, APopoverRowHighlightsUnderThePointerAndDimsWhilePressed)
{
    QmlSceneWindow scene(::scene, {320, 220});
    QQuickItem& row = *scene.find("row");
    QQuickItem& highlight = *scene.find("highlight");
    EXPECT_EQ(row.width(), 200);
    EXPECT_EQ(highlight.x(), 6);
    EXPECT_EQ(highlight.width(), 188);
    EXPECT_EQ(highlight.property("color").value<QColor>().alpha(), 0);
    // Empty space at the row's trailing end takes hover too.
    const QPoint trailing = row.mapToScene(QPointF(190, row.height() / 2)).toPoint();
    QTest::mouseMove(&scene.window, trailing);
    ASSERT_TRUE(processEventsUntil([&] { return highlight.property("color").value<QColor>().alpha() > 0; }));
    EXPECT_EQ(highlight.opacity(), 1);
    QTest::mousePress(&scene.window, Qt::LeftButton, {}, trailing);
    EXPECT_DOUBLE_EQ(highlight.opacity(), 0.8);
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, trailing);
    EXPECT_EQ(highlight.opacity(), 1);
    EXPECT_EQ(scene.root->property("rows").toInt(), 1);
}

TEST(PrimitiveInput, ASectionHeaderActionFiresFromTheGapBetweenItsTextAndSymbol)
{
    QmlSceneWindow scene(::scene, {320, 220});
    QQuickItem& header = *scene.find("header");
    EXPECT_EQ(header.height(), 36);
    QQuickItem& text = *scene.find("actionTitle");
    QQuickItem& symbol = *scene.find("actionSymbol");
    const QPointF textEnd = text.mapToScene(QPointF(text.width(), text.height() / 2));
    const QPointF symbolStart = symbol.mapToScene(QPointF(0, symbol.height() / 2));
    EXPECT_NEAR(symbolStart.x() - textEnd.x(), 8, 0.5);
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, ((textEnd + symbolStart) / 2).toPoint());
    EXPECT_EQ(scene.root->property("presses").toInt(), 1);
    // The title sits on the row's bottom edge.
    QQuickItem& title = *scene.find("title");
    EXPECT_NEAR(title.mapToScene(QPointF(0, title.height())).y(), header.mapToScene(QPointF(0, 36)).y(), 0.5);
}
