# The card grids: frame arithmetic, chunking and fetching, the chunked item area and the paginated grid.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/Masonry")
target_sources(VistrelUI PRIVATE
    Masonry/CollectionChunks.cpp
    Masonry/CollectionChunks.h
    Masonry/CollectionGridFetcher.cpp
    Masonry/CollectionGridFetcher.h
    Masonry/CollectionGridLayout.cpp
    Masonry/CollectionGridLayout.h
    Masonry/PaginatedCollectionGridState.cpp
    Masonry/PaginatedCollectionGridState.h
    Masonry/PaginatedDataSource.cpp
    Masonry/PaginatedDataSource.h
    Masonry/UnifiedCollectionContent.cpp
    Masonry/UnifiedCollectionContent.h
    Masonry/UnifiedLayout.cpp
    Masonry/UnifiedLayout.h)
vistrel_ui_views(
    Masonry/CollectionGrid.qml
    Masonry/PaginatedCollectionGrid.qml)
