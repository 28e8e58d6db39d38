# The discover design: its sample content, thumbnail index and image cache, the patterns and the views.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelUI PRIVATE
    Prototype/NewDiscoverAtmospherePicture.cpp Prototype/NewDiscoverAtmospherePicture.h
    Prototype/NewDiscoverCard.h
    Prototype/NewDiscoverContent.cpp Prototype/NewDiscoverContent.h
    Prototype/NewDiscoverImageCache.cpp Prototype/NewDiscoverImageCache.h
    Prototype/NewDiscoverImageProvider.cpp Prototype/NewDiscoverImageProvider.h
    Prototype/NewDiscoverPattern.cpp Prototype/NewDiscoverPattern.h
    Prototype/NewDiscoverPicture.cpp Prototype/NewDiscoverPicture.h
    Prototype/NewDiscoverThumbnailIndex.cpp Prototype/NewDiscoverThumbnailIndex.h)
vistrel_ui_views(
    Prototype/NewDiscoverArtwork.qml
    Prototype/NewDiscoverAtmosphericSection.qml
    Prototype/NewDiscoverCollectionCard.qml
    Prototype/NewDiscoverDesignView.qml
    Prototype/NewDiscoverDiagonalGradient.qml
    Prototype/NewDiscoverFeaturedCard.qml
    Prototype/NewDiscoverIconButton.qml
    Prototype/NewDiscoverSectionHeader.qml
    Prototype/NewDiscoverSectionRow.qml
    Prototype/NewDiscoverShowAllButton.qml
    Prototype/NewDiscoverWallpaperCard.qml
    Prototype/NewDiscoverWallpaperShelf.qml)
