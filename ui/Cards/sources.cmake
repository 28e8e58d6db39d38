# Card tiles, their hover, thumbnails and the scroll activity of the views that hold them.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelUI PRIVATE
    Cards/CapsuleMask.cpp Cards/CapsuleMask.h
    Cards/CardColors.cpp Cards/CardColors.h
    Cards/CardItemThumbnailLoader.cpp Cards/CardItemThumbnailLoader.h
    Cards/CardHoverEffects.cpp Cards/CardHoverEffects.h
    Cards/CardHoverModel.cpp Cards/CardHoverModel.h
    Cards/CardHoverState.h
    Cards/CardHoverTracker.cpp Cards/CardHoverTracker.h
    Cards/CardParallax.cpp Cards/CardParallax.h
    Cards/CardPromotionScrollState.cpp Cards/CardPromotionScrollState.h
    Cards/CardScrollActivity.cpp Cards/CardScrollActivity.h
    Cards/CardViewState.cpp Cards/CardViewState.h)
vistrel_ui_views(
    Cards/CardFace.qml
    Cards/CardImageThumbnailView.qml
    Cards/CardItemView.qml
    Cards/CardShadow.qml
    Cards/CardThumbnailView.qml
    Cards/CardView.qml
    Cards/CarouselNavButton.qml
    Cards/VistrelSourceCardVisual.qml)
