#include "EventWait.h"
#include "PageScrollKeys.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

// A view 500 high at 1000 over content that scrolls up to 3000.
TEST(PageScrollKeys, EachPageKeyMovesTheViewWithinTheContent)
{
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        qreal offset;
        std::optional<qreal> target;
    } cases[] = {
        {"Down", Qt::Key_Down, {}, 1000, 1040},
        {"Up", Qt::Key_Up, {}, 1000, 960},
        {"Page Down, a view less a line", Qt::Key_PageDown, {}, 1000, 1460},
        {"Page Up", Qt::Key_PageUp, {}, 1000, 540},
        {"Space", Qt::Key_Space, {}, 1000, 1460},
        {"Shift+Space", Qt::Key_Space, Qt::ShiftModifier, 1000, 540},
        {"Home", Qt::Key_Home, {}, 1000, 0},
        {"End", Qt::Key_End, {}, 1000, 3000},
        {"Up at the top stays", Qt::Key_Up, {}, 0, 0},
        {"Page Up near the top stops there", Qt::Key_PageUp, {}, 100, 0},
        {"Page Down near the end stops there", Qt::Key_PageDown, {}, 2900, 3000},
        {"Down at the end stays", Qt::Key_Down, {}, 3000, 3000},
        {"a letter does not scroll", Qt::Key_A, {}, 1000, std::nullopt},
        {"Tab does not scroll", Qt::Key_Tab, {}, 1000, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageScrollKeys::targetOffset(c.key, c.modifiers, c.offset, 500, 3000), c.target) << c.name;
    }
}

TEST(PageScrollKeys, ContentNoTallerThanTheViewDoesNotMove)
{
    for (const int key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Space}) {
        EXPECT_EQ(PageScrollKeys::targetOffset(key, {}, 0, 500, -20), 0.0) << key;
    }
    // A view lower than a line still pages by a line.
    EXPECT_EQ(PageScrollKeys::targetOffset(Qt::Key_PageDown, {}, 0, 30, 3000), PageScrollKeys::lineStep);
}

// A page whose scroller holds a text field over content ten views tall. It is made outside the window and
// then put in it, as a page stack puts its pages.
const char* const pageScene = R"(
import QtQuick
import Vistrel.UI
Item {
    width: 400; height: 300
    Flickable {
        objectName: "scroller"
        anchors.fill: parent
        contentHeight: 3000
        PageScrollKeys.enabled: true
        TextInput { objectName: "field"; width: 200; height: 30 }
    }
})";

class PageScrollKeysWindowTest : public ::testing::Test {
protected:
    PageScrollKeysWindowTest()
    {
        engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window_.resize(400, 300);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    // A new page in the window, with its scroller and field.
    struct Page {
        std::unique_ptr<QQuickItem> root;
        QQuickItem* scroller = nullptr;
        QQuickItem* field = nullptr;
    };
    Page show()
    {
        QQmlComponent component(&engine_);
        component.setData(pageScene, QUrl());
        Page page{std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(component.create()))};
        EXPECT_TRUE(page.root) << component.errorString().toStdString();
        if (page.root) {
            page.scroller = page.root->findChild<QQuickItem*>(QStringLiteral("scroller"));
            page.field = page.root->findChild<QQuickItem*>(QStringLiteral("field"));
            page.root->setParentItem(window_.contentItem());
        }
        return page;
    }

    static qreal offset(const Page& page) { return page.scroller->property("contentY").toReal(); }

    QQmlEngine engine_;
    QQuickWindow window_;
};

// Pages come and go as the user navigates: each takes the keyboard as it appears, and one deleted while
// it has it leaves the window's focus on no deleted item, so the next keys and the next page work.
TEST_F(PageScrollKeysWindowTest, APageDeletedWhileItHasTheKeyboardLeavesNoFocusBehindIt)
{
    for (int round = 0; round < 3; ++round) {
        Page page = show();
        ASSERT_NE(page.scroller, nullptr);
        ASSERT_TRUE(processEventsUntil([&] { return page.scroller->hasActiveFocus(); })) << round;
        EXPECT_EQ(window_.activeFocusItem(), page.scroller) << round;
        QTest::keyClick(&window_, Qt::Key_PageDown);
        EXPECT_EQ(offset(page), 300 - PageScrollKeys::lineStep) << round;

        const QQuickItem* gone = page.scroller;
        page.root.reset();
        EXPECT_NE(window_.activeFocusItem(), gone) << round;
        QTest::keyClick(&window_, Qt::Key_PageDown);
        QCoreApplication::processEvents();
    }

    // A page deleted before its turn to take the keyboard takes nothing.
    QQuickItem* const before = window_.activeFocusItem();
    Page page = show();
    const QQuickItem* gone = page.scroller;
    page.root.reset();
    QCoreApplication::processEvents();
    EXPECT_NE(window_.activeFocusItem(), gone);
    EXPECT_EQ(window_.activeFocusItem(), before);
}

// A text field keeps its keys: Space types a space there and the page stays, and a page that appears
// while a field is being typed in leaves the keyboard with the field.
TEST_F(PageScrollKeysWindowTest, SpaceInATextFieldTypesASpaceAndAFieldKeepsTheKeyboard)
{
    Page page = show();
    ASSERT_TRUE(processEventsUntil([&] { return page.scroller->hasActiveFocus(); }));
    QTest::mouseClick(&window_, Qt::LeftButton, {}, QPoint(20, 15));
    ASSERT_TRUE(page.field->hasActiveFocus());
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_B}) {
        QTest::keyClick(&window_, key);
    }
    EXPECT_EQ(page.field->property("text").toString(), QStringLiteral("a b"));
    EXPECT_EQ(offset(page), 0);

    Page next = show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window_.activeFocusItem(), page.field);
    QTest::keyClick(&window_, Qt::Key_Space);
    EXPECT_EQ(page.field->property("text").toString(), QStringLiteral("a b "));
    EXPECT_EQ(offset(next), 0);
}

} // namespace
