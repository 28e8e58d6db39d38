# What the catalog pages share: the Browse sort orders, the colour filter and the tag blocking.
target_include_directories(VistrelAppViews PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelAppViews PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BrowseSortOption.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrowseSortOption.h
    ${CMAKE_CURRENT_LIST_DIR}/FilterColor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FilterColor.h
    ${CMAKE_CURRENT_LIST_DIR}/TagBlocking.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TagBlocking.h)
