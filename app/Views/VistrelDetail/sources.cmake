# The vistrel detail page's views and their models; in the shell, whose analytics events they send.
target_sources(VistrelShell PRIVATE
    Views/VistrelDetail/DownloadVistrelButtonModel.cpp Views/VistrelDetail/DownloadVistrelButtonModel.h
    Views/VistrelDetail/FavoriteButtonModel.cpp Views/VistrelDetail/FavoriteButtonModel.h
    Views/VistrelDetail/AvatarImageUrl.cpp Views/VistrelDetail/AvatarImageUrl.h
    Views/VistrelDetail/PreviewPlayerModel.cpp Views/VistrelDetail/PreviewPlayerModel.h
    Views/VistrelDetail/RelatedVistrelsViewModel.cpp Views/VistrelDetail/RelatedVistrelsViewModel.h
    Views/VistrelDetail/VistrelDetailHeroOverlayModel.cpp Views/VistrelDetail/VistrelDetailHeroOverlayModel.h
    Views/VistrelDetail/VistrelDetailViewModel.cpp Views/VistrelDetail/VistrelDetailViewModel.h)
target_include_directories(VistrelShell PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
set(detail_views
    Views/VistrelDetail/CircularProgressView.qml
    Views/VistrelDetail/CrossfadeText.qml
    Views/VistrelDetail/DetailFavoriteButton.qml
    Views/VistrelDetail/DownloadVistrelButton.qml
    Views/VistrelDetail/FavoriteButton.qml
    Views/VistrelDetail/IndeterminateProgressView.qml
    Views/VistrelDetail/PreviewPlayer.qml
    Views/VistrelDetail/RelatedVistrelsView.qml
    Views/VistrelDetail/VistrelDetailHeroOverlayView.qml
    Views/VistrelDetail/VistrelDetailHeroView.qml
    Views/VistrelDetail/VistrelDetailView.qml)
foreach(file IN LISTS detail_views)
    get_filename_component(name "${file}" NAME)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
endforeach()
qt_target_qml_sources(VistrelShell QML_FILES ${detail_views})

vistrel_test(VistrelDetailViewsTests
    SOURCES Views/VistrelDetail/tests/FavoriteButtonTests.cpp Views/VistrelDetail/tests/PreviewPlayerTests.cpp
        Views/VistrelDetail/tests/VistrelDetailViewModelTests.cpp
    LIBS VistrelShell VistrelShellplugin VistrelAppServicesTestSupport Qt6::Test
    DISPLAY)
target_include_directories(VistrelDetailViewsTests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
target_compile_definitions(VistrelDetailViewsTests PRIVATE VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")

# The download button, and the road from the detail page's Download to the wallpaper agent showing the
# clip on the test's screen.
vistrel_test(VistrelDownloadButtonTests
    SOURCES Views/VistrelDetail/tests/DownloadButtonTests.cpp Views/VistrelDetail/tests/DownloadToDesktopTests.cpp
    LIBS VistrelShell VistrelShellplugin NorvaneCoreTesting VistrelAppServicesTestSupport Qt6::Test
    DISPLAY)
target_include_directories(VistrelDownloadButtonTests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
target_compile_definitions(VistrelDownloadButtonTests PRIVATE
    VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots"
    VISTREL_MAIN_BUNDLE="${VISTREL_BUNDLES_DIR}/Vistrel.app"
    VISTREL_AGENT_PROGRAM="$<TARGET_FILE:VistrelWallpaper>")
add_dependencies(VistrelDownloadButtonTests vistrel_default_vistrel VistrelWallpaper)
# The preview player's view draws through the media module's render item.
target_link_libraries(VistrelShell PUBLIC PlatformMediaQuick PlatformMediaQuickplugin)

vistrel_test(VistrelDetailPageTests
    SOURCES Views/VistrelDetail/tests/VistrelDetailPageTests.cpp
    LIBS VistrelShell VistrelShellplugin NorvaneCoreTesting VistrelAppServicesTestSupport Qt6::Test
    DISPLAY)
target_include_directories(VistrelDetailPageTests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
target_compile_definitions(VistrelDetailPageTests PRIVATE
    VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots"
    VISTREL_MAIN_BUNDLE="${VISTREL_BUNDLES_DIR}/Vistrel.app")
add_dependencies(VistrelDetailPageTests vistrel_default_vistrel)

vistrel_test(VistrelRelatedVistrelsTests
    SOURCES Views/VistrelDetail/tests/RelatedVistrelsViewModelTests.cpp
    LIBS VistrelShell VistrelAppServicesTestSupport Qt6::Test)
