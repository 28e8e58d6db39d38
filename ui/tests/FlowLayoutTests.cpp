#include "FlowLayout.h"

#include <gtest/gtest.h>

namespace {

QList<QSizeF> sizes(int count, double width, double height)
{
    return QList<QSizeF>(count, QSizeF(width, height));
}

} // namespace

TEST(FlowLayout, RowsBreakWhenTheNextItemWouldPassTheWidth)
{
    using Row = FlowLayout::Row;
    struct Case {
        const char* name;
        QList<QSizeF> sizes;
        std::optional<double> maxWidth;
        QList<Row> rows;
    };
    const Case cases[] = {
        {"none", {}, 100.0, {}},
        {"40 wide", sizes(3, 40, 20), 100.0, {Row{{0, 1}, 20, 88}, Row{{2}, 20, 40}}},
        {"46 wide lands on the width", sizes(3, 46, 20), 100.0, {Row{{0, 1}, 20, 100}, Row{{2}, 20, 46}}},
        {"wider than the width",
         {QSizeF(150, 20), QSizeF(10, 20)},
         100.0,
         {Row{{0}, 20, 150}, Row{{1}, 20, 10}}},
        {"open width", sizes(3, 46, 20), std::nullopt, {Row{{0, 1, 2}, 20, 154}}},
        {"mixed heights",
         {QSizeF(20, 10), QSizeF(20, 30), QSizeF(90, 5)},
         100.0,
         {Row{{0, 1}, 30, 48}, Row{{2}, 5, 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlowLayout::computeRows(c.sizes, c.maxWidth, 8), c.rows);
    }
    EXPECT_EQ(FlowLayout::rowsHeight(FlowLayout::computeRows(sizes(3, 40, 20), 100.0, 8), 8), 48);
    EXPECT_EQ(FlowLayout::rowsHeight({}, 8), 0);
}

TEST(FlowLayout, RowsAlignAsAWholeAndItemsSitAtTheRowTop)
{
    const QList<QSizeF> row{QSizeF(26, 10), QSizeF(26, 20)}; // 60 wide with the gap
    const QRectF bounds(10, 5, 100, 0);
    struct Case {
        FlowLayout::Alignment alignment;
        double firstX;
    };
    for (const Case& c :
         {Case{FlowLayout::Leading, 10}, Case{FlowLayout::Center, 30}, Case{FlowLayout::Trailing, 50}}) {
        const QList<QPointF> corners = FlowLayout::place(row, bounds, 100.0, 8, c.alignment);
        EXPECT_EQ(corners, (QList<QPointF>{QPointF(c.firstX, 5), QPointF(c.firstX + 34, 5)})) << c.alignment;
    }
    // A row wider than the bounds: centred it starts at the left edge, trailing left of it.
    const QList<QSizeF> wide{QSizeF(150, 20)};
    EXPECT_EQ(FlowLayout::place(wide, bounds, 100.0, 8, FlowLayout::Center)[0], QPointF(10, 5));
    EXPECT_EQ(FlowLayout::place(wide, bounds, 100.0, 8, FlowLayout::Trailing)[0], QPointF(-40, 5));
    // The next row starts `spacing` below the tallest item of the one before.
    const QList<QPointF> two = FlowLayout::place({QSizeF(60, 10), QSizeF(30, 25), QSizeF(60, 10)}, bounds,
                                                 100.0, 8, FlowLayout::Leading);
    EXPECT_EQ(two[2], QPointF(10, 5 + 25 + 8));
}
