# Page chrome: the flow layout, the empty state, the grid section header, the section title row and the divider-less split view.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/Layout")
target_sources(VistrelUI PRIVATE
    Layout/ArrangingItem.cpp
    Layout/ArrangingItem.h
    Layout/FlowLayout.cpp
    Layout/FlowLayout.h
    Layout/SectionHeaderModel.cpp
    Layout/SectionHeaderModel.h)
vistrel_ui_views(
    Layout/DividerlessSplitView.qml
    Layout/EmptyStateView.qml
    Layout/GridSectionHeader.qml
    Layout/SectionHeaderView.qml)
