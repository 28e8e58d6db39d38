#pragma once

#include <QString>

// How the collection grid cuts its items into chunks: about the requested size, rounded down to whole rows
// of the column count that the full item-area width allows (without the layout's inset, so it can exceed
// the layout's columns by one), and never less than one such row.
namespace CollectionChunks {

int effectiveChunkSize(int baseChunkSize, double width, double minItemWidth, double spacing);
QString chunkName(int chunkIndex);

} // namespace CollectionChunks
