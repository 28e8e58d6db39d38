# The Library page: its view model, selection, inspector, Quick Look, card actions and views.
set(library_view_dir "${CMAKE_CURRENT_LIST_DIR}")
target_include_directories(VistrelAppViews PUBLIC "${library_view_dir}" "${library_view_dir}/..")
target_sources(VistrelAppViews PRIVATE
    ${library_view_dir}/../LibrarySection.cpp
    ${library_view_dir}/../LibrarySection.h
    ${library_view_dir}/LibraryInspectorModel.cpp
    ${library_view_dir}/LibraryInspectorModel.h
    ${library_view_dir}/LibraryInspectorState.cpp
    ${library_view_dir}/LibraryInspectorState.h
    ${library_view_dir}/LibraryItem.cpp
    ${library_view_dir}/LibraryItem.h
    ${library_view_dir}/LibraryItemActions.cpp
    ${library_view_dir}/LibraryItemActions.h
    ${library_view_dir}/LibraryItemsModel.cpp
    ${library_view_dir}/LibraryItemsModel.h
    ${library_view_dir}/LibraryNavigation.cpp
    ${library_view_dir}/LibraryNavigation.h
    ${library_view_dir}/LibraryPageModel.cpp
    ${library_view_dir}/LibraryPageModel.h
    ${library_view_dir}/LibraryQuickLookOverlayModel.cpp
    ${library_view_dir}/LibraryQuickLookOverlayModel.h
    ${library_view_dir}/LibraryQuickLookState.cpp
    ${library_view_dir}/LibraryQuickLookState.h
    ${library_view_dir}/LibrarySelectionState.cpp
    ${library_view_dir}/LibrarySelectionState.h
    ${library_view_dir}/LibraryServices.cpp
    ${library_view_dir}/LibraryServices.h
    ${library_view_dir}/LibrarySortOptions.cpp
    ${library_view_dir}/LibrarySortOptions.h
    ${library_view_dir}/LibraryViewModel.cpp
    ${library_view_dir}/LibraryViewModel.h
    ${library_view_dir}/LocalPreviewPlayback.cpp
    ${library_view_dir}/LocalPreviewPlayback.h
    ${library_view_dir}/PreviewSource.cpp
    ${library_view_dir}/PreviewSource.h
    ${library_view_dir}/QuickLookPlayerModel.cpp
    ${library_view_dir}/QuickLookPlayerModel.h)
target_link_libraries(VistrelAppViews PUBLIC PlatformMediaQuick PlatformMediaQuickplugin)
set(library_views
    ${library_view_dir}/LibraryView.qml
    ${library_view_dir}/LibraryItemViewWrapper.qml
    ${library_view_dir}/LibraryInspectorView.qml
    ${library_view_dir}/LibraryTagBadge.qml
    ${library_view_dir}/LibraryQuickLookOverlay.qml
    ${library_view_dir}/LibraryQuickLookPanel.qml
    ${library_view_dir}/LocalPreviewPlayer.qml
    ${library_view_dir}/QuickLookPlayer.qml
    ${library_view_dir}/CloudPreviewLoader.qml)
foreach(file IN LISTS library_views)
    get_filename_component(name "${file}" NAME)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
endforeach()
qt_target_qml_sources(VistrelAppViews QML_FILES ${library_views})
add_subdirectory("${library_view_dir}/tests" "${CMAKE_CURRENT_BINARY_DIR}/LibraryViewTests")
