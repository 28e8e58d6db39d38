# The page scroller and its title row.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelUI PRIVATE Navigation/NavigationScrollTracking.cpp Navigation/NavigationScrollTracking.h
    Navigation/PageScrollKeys.cpp Navigation/PageScrollKeys.h)
vistrel_ui_views(Navigation/NavigationScrollView.qml Navigation/NavigationTitleView.qml)
