#include "FlowLayout.h"

#include <cmath>
#include <limits>

FlowLayout::FlowLayout(QQuickItem* parent) : ArrangingItem(parent) {}

void FlowLayout::setSpacing(double spacing)
{
    if (spacing != spacing_) {
        spacing_ = spacing;
        polish();
        emit spacingChanged();
    }
}

void FlowLayout::setAlignment(Alignment alignment)
{
    if (alignment != alignment_) {
        alignment_ = alignment;
        polish();
        emit alignmentChanged();
    }
}

QList<FlowLayout::Row> FlowLayout::computeRows(const QList<QSizeF>& sizes, std::optional<double> maxWidth,
                                               double spacing)
{
    const double limit = maxWidth.value_or(std::numeric_limits<double>::infinity());
    QList<Row> rows;
    Row current;
    double x = 0;
    const auto close = [&] {
        current.width = std::max(0.0, x - spacing);
        rows.append(current);
    };
    for (int i = 0; i < int(sizes.size()); ++i) {
        const QSizeF& size = sizes[i];
        if (x + size.width() > limit && !current.indices.isEmpty()) {
            close();
            current = Row{{i}, size.height(), 0};
            x = size.width() + spacing;
        } else {
            current.indices.append(i);
            x += size.width() + spacing;
            current.height = std::max(current.height, size.height());
        }
    }
    if (!current.indices.isEmpty()) {
        close();
    }
    return rows;
}

double FlowLayout::rowsHeight(const QList<Row>& rows, double spacing)
{
    double height = 0;
    for (const Row& row : rows) {
        height += row.height;
    }
    return rows.isEmpty() ? 0 : height + spacing * double(rows.size() - 1);
}

QList<QPointF> FlowLayout::place(const QList<QSizeF>& sizes, const QRectF& bounds,
                                 std::optional<double> maxWidth, double spacing, Alignment alignment)
{
    QList<QPointF> corners(sizes.size());
    double y = bounds.top();
    for (const Row& row : computeRows(sizes, maxWidth, spacing)) {
        double x = bounds.left();
        if (alignment == Center) {
            x += std::max(0.0, (bounds.width() - row.width) * 0.5);
        } else if (alignment == Trailing) {
            x = bounds.right() - row.width;
        }
        for (const int index : row.indices) {
            corners[index] = QPointF(x, y);
            x += sizes[index].width() + spacing;
        }
        y += row.height + spacing;
    }
    return corners;
}

void FlowLayout::arrange(const QList<QQuickItem*>& children)
{
    QList<QSizeF> sizes;
    sizes.reserve(children.size());
    for (QQuickItem* child : children) {
        sizes.append(QSizeF(child->implicitWidth(), child->implicitHeight()));
    }
    const std::optional<double> maxWidth =
        width() > 0 && std::isfinite(width()) ? std::optional<double>(width()) : std::nullopt;
    const QList<QPointF> corners =
        place(sizes, QRectF(0, 0, std::max(0.0, width()), 0), maxWidth, spacing_, alignment_);
    for (int i = 0; i < int(children.size()); ++i) {
        children[i]->setPosition(corners[i]);
        children[i]->setSize(sizes[i]);
    }
    setImplicitHeight(rowsHeight(computeRows(sizes, maxWidth, spacing_), spacing_));
}
