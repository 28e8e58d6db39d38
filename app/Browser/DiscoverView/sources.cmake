# The Discover page: its view model, shelf logic and diagnostics in C++, its views in module Vistrel.Views;
# the hero is a target of its own (Hero/), which the wallpaper detail page uses too.
add_subdirectory("${CMAKE_CURRENT_LIST_DIR}/Hero" "${CMAKE_BINARY_DIR}/app/Browser/DiscoverView/Hero")

set(discover_dir "${CMAKE_CURRENT_LIST_DIR}")
target_include_directories(VistrelAppViews PUBLIC "${discover_dir}")
target_sources(VistrelAppViews PRIVATE
    ${discover_dir}/DiscoverPageState.cpp ${discover_dir}/DiscoverPageState.h
    ${discover_dir}/DiscoverPerfDiagnostics.cpp ${discover_dir}/DiscoverPerfDiagnostics.h
    ${discover_dir}/DiscoverSectionBuilder.cpp ${discover_dir}/DiscoverSectionBuilder.h
    ${discover_dir}/DiscoverShelfControlsSource.cpp ${discover_dir}/DiscoverShelfControlsSource.h
    ${discover_dir}/DiscoverShelfControlsState.cpp ${discover_dir}/DiscoverShelfControlsState.h
    ${discover_dir}/DiscoverShelfNavigationCommand.h
    ${discover_dir}/DiscoverShelfPromotionID.h
    ${discover_dir}/DiscoverShelfScrollNavigationState.h
    ${discover_dir}/DiscoverShelfState.cpp ${discover_dir}/DiscoverShelfState.h
    ${discover_dir}/DiscoverViewModel.cpp ${discover_dir}/DiscoverViewModel.h
    ${discover_dir}/DiscoverViewRestorationStore.cpp ${discover_dir}/DiscoverViewRestorationStore.h)
target_link_libraries(VistrelAppViews PUBLIC VistrelDiscoverHero VistrelDiscoverHeroplugin)
set(discover_views DiscoverMovieWindow.qml DiscoverSectionView.qml DiscoverShelfControlsOverlay.qml DiscoverShelfPlaceholder.qml DiscoverView.qml)
foreach(view IN LISTS discover_views)
    set_source_files_properties("${discover_dir}/${view}" PROPERTIES QT_RESOURCE_ALIAS "${view}")
    list(APPEND discover_view_paths "${discover_dir}/${view}")
endforeach()
qt_target_qml_sources(VistrelAppViews QML_FILES ${discover_view_paths})

add_subdirectory("${discover_dir}/tests" "${CMAKE_BINARY_DIR}/app/Browser/DiscoverView/tests")
qt_add_shaders(VistrelAppViews "vistrel-discover-shaders"
    PREFIX /qt/qml/Vistrel/Views
    FILES "${discover_dir}/shaders/plusLighter.frag"
    OUTPUTS shaders/plusLighter.frag.qsb)
