#include "CollectionChunks.h"

#include "CollectionGridLayout.h"

namespace CollectionChunks {

int effectiveChunkSize(int baseChunkSize, double width, double minItemWidth, double spacing)
{
    const int columns = CollectionGridLayout::columnCount(width, minItemWidth, spacing);
    const long long rounded = (static_cast<long long>(baseChunkSize) / columns) * columns;
    return rounded <= columns ? columns : int(rounded);
}

QString chunkName(int chunkIndex)
{
    return QStringLiteral("chunk_") + QString::number(chunkIndex);
}

} // namespace CollectionChunks
