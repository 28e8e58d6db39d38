# Card tiles, their hover, thumbnails and the scroll activity of the views that hold them.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelUI PRIVATE
    Cards/CardPromotionScrollState.cpp Cards/CardPromotionScrollState.h
    Cards/CardScrollActivity.cpp Cards/CardScrollActivity.h)
