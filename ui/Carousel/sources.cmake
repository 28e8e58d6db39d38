# The paged hero carousel: its track state, snapping, paging layers and page dots.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/Carousel")
target_sources(VistrelUI PRIVATE
    Carousel/HeroCarouselModel.cpp
    Carousel/HeroCarouselModel.h
    Carousel/HeroPagingModel.cpp
    Carousel/HeroPagingModel.h
    Carousel/HeroSnapBehavior.cpp
    Carousel/HeroSnapBehavior.h)
