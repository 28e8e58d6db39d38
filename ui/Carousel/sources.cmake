# The hero carousel's track arithmetic.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/Carousel")
target_sources(VistrelUI PRIVATE
    Carousel/HeroSnapBehavior.cpp
    Carousel/HeroSnapBehavior.h)
