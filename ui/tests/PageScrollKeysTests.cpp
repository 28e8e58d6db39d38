#include "PageScrollKeys.h"

#include <gtest/gtest.h>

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

} // namespace
