#pragma once

#include <QList>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// The two arrangements of the card grids and the frame arithmetic they share: columns of at least a minimum
// width inside a 14-point inset, 16:10 tiles, and in masonry form columns that alternate a tall opening or
// closing tile so neighbouring columns interlock.
namespace CollectionGridLayout {
Q_NAMESPACE
QML_ELEMENT

// QML requires capitalised enumerators; raw values stay 0 and 1.
enum Value { Masonry = 0, Grid = 1 };
Q_ENUM_NS(Value)

// One frame per item, in item order, in the block's own coordinates (y grows downward).
QList<QRectF> frames(int count, Value layout, double width, double minItemWidth, double spacing);
// The greatest bottom edge of the frames, 0 for none.
double height(const QList<QRectF>& frames);
// Columns that (width + spacing) / (minItemWidth + spacing) allows, at least 1; a zero, negative or
// non-finite denominator gives 1.
int columnCount(double width, double minItemWidth, double spacing);

} // namespace CollectionGridLayout
