#include "CollectionGridLayout.h"

#include <cmath>
#include <limits>

namespace CollectionGridLayout {

namespace {

constexpr double inset = 14;

} // namespace

int columnCount(double width, double minItemWidth, double spacing)
{
    const double denominator = minItemWidth + spacing;
    if (!std::isfinite(denominator) || denominator <= 0 || std::isnan(width)) {
        return 1;
    }
    const double estimate = std::trunc((width + spacing) / denominator);
    if (!(estimate >= 2)) {
        return 1;
    }
    return estimate >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                               : int(estimate);
}

QList<QRectF> frames(int count, Value layout, double width, double minItemWidth, double spacing)
{
    QList<QRectF> result;
    if (count <= 0) {
        return result;
    }
    const double available = std::isnan(width) ? 0 : std::max(0.0, width - 2 * inset);
    const int columns = columnCount(available, minItemWidth, spacing);
    const double itemWidth = (available - (columns - 1) * spacing) / columns;
    const double shortHeight = itemWidth / 1.6;
    const double tallHeight = 0.5 * spacing + 0.5 * shortHeight + shortHeight;
    const auto columnX = [&](int column) { return inset + column * (itemWidth + spacing); };

    result.resize(count);
    if (layout == Grid) {
        for (int i = 0; i < count; ++i) {
            result[i] =
                QRectF(columnX(i % columns), (i / columns) * (shortHeight + spacing), itemWidth, shortHeight);
        }
        return result;
    }
    // Items are dealt round-robin, so column c holds c, c + columns, …; only non-empty columns are walked.
    const int usedColumns = std::min(columns, count);
    for (int column = 0; column < usedColumns; ++column) {
        const int itemsInColumn = (count - column + columns - 1) / columns;
        const bool even = column % 2 == 0;
        double y = 0;
        for (int k = 0; k < itemsInColumn; ++k) {
            const bool first = k == 0;
            const bool last = k == itemsInColumn - 1;
            const bool tall = first ? (even || itemsInColumn == 1) : (!even && last);
            const double tileHeight = tall ? tallHeight : shortHeight;
            result[column + k * columns] = QRectF(columnX(column), y, itemWidth, tileHeight);
            y += tileHeight + spacing;
        }
    }
    return result;
}

double height(const QList<QRectF>& frames)
{
    double bottom = 0;
    for (const QRectF& frame : frames) {
        bottom = std::max(bottom, frame.y() + frame.height());
    }
    return bottom;
}

} // namespace CollectionGridLayout
