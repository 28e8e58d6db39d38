# The paged hero carousel: its track state, snapping, paging layers and page dots.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/Carousel")
target_sources(VistrelUI PRIVATE
    Carousel/HeroCarouselModel.cpp
    Carousel/HeroCarouselModel.h
    Carousel/HeroPagingModel.cpp
    Carousel/HeroPagingModel.h
    Carousel/HeroSnapBehavior.cpp
    Carousel/HeroSnapBehavior.h)
vistrel_ui_views(
    Carousel/HeroCarouselEdgeVignetteView.qml
    Carousel/HeroCarouselView.qml
    Carousel/HeroSlotLoader.qml
    Carousel/OverlayPagingView.qml
    Carousel/PageView.qml
    Carousel/PagingView.qml)
