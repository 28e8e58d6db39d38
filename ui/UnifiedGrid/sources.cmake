# The sortable, refreshable grid page with its empty state and sort menu.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/UnifiedGrid")
target_sources(VistrelUI PRIVATE
    UnifiedGrid/SortOption.h
    UnifiedGrid/UnifiedGridModel.cpp
    UnifiedGrid/UnifiedGridModel.h)
vistrel_ui_views(UnifiedGrid/UnifiedGridView.qml)
