# The playlist pages: the Playlists grid with its cards, one playlist's page with its rows and arrow
# keys, and the sheet that creates or edits a playlist.
target_include_directories(VistrelAppViews PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelAppViews PRIVATE
    Playlists/AlertSound.h
    Playlists/ArtworkDropTarget.cpp Playlists/ArtworkDropTarget.h
    Playlists/PlaylistCardModel.cpp Playlists/PlaylistCardModel.h
    Playlists/PlaylistDetailModel.cpp Playlists/PlaylistDetailModel.h
    Playlists/PlaylistGridModel.cpp Playlists/PlaylistGridModel.h
    Playlists/PlaylistItemListModel.cpp Playlists/PlaylistItemListModel.h
    Playlists/PlaylistKeyHandler.cpp Playlists/PlaylistKeyHandler.h
    Playlists/PlaylistMenu.cpp Playlists/PlaylistMenu.h
    Playlists/PlaylistPlayControl.cpp Playlists/PlaylistPlayControl.h
    Playlists/PlaylistPresentation.cpp Playlists/PlaylistPresentation.h
    Playlists/PlaylistServices.cpp Playlists/PlaylistServices.h
    Playlists/PlaylistSheetModel.cpp Playlists/PlaylistSheetModel.h
    Playlists/PlaylistsPageModel.cpp Playlists/PlaylistsPageModel.h
    Playlists/SystemAlertSound.cpp Playlists/SystemAlertSound.h)
vistrel_qml_views(VistrelAppViews
    Playlists/CrossFadeImage.qml
    Playlists/DeletePlaylistDialog.qml
    Playlists/DisplayMenu.qml
    Playlists/EntryMenu.qml
    Playlists/FavoritesArtworkContent.qml
    Playlists/NewPlaylistSheet.qml
    Playlists/PlaylistCardView.qml
    Playlists/PlaylistDetailView.qml
    Playlists/PlaylistItemRowView.qml
    Playlists/PlaylistsView.qml)
target_link_libraries(VistrelAppViews PUBLIC Qt6::Widgets Qt6::Concurrent)

vistrel_test(VistrelPlaylistPagesTests
    SOURCES Playlists/tests/PlaylistModelsTests.cpp Playlists/tests/PlaylistPagesTest.h
    LIBS VistrelAppViews VistrelAppViewsplugin)
target_include_directories(VistrelPlaylistPagesTests PRIVATE "${PROJECT_SOURCE_DIR}/app/tests")

vistrel_test(VistrelPlaylistViewsTests
    SOURCES Playlists/tests/PlaylistViewsTests.cpp Playlists/tests/PlaylistPagesTest.h
    LIBS VistrelAppViews VistrelAppViewsplugin Qt6::Test
    DISPLAY)
target_include_directories(VistrelPlaylistViewsTests PRIVATE "${PROJECT_SOURCE_DIR}/app/tests")
target_compile_definitions(VistrelPlaylistViewsTests PRIVATE
    VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")

# The pages in the application's window, opened by their routes.
vistrel_test(VistrelPlaylistsWindowTests
    SOURCES Playlists/tests/PlaylistsWindowTests.cpp
    LIBS VistrelShell VistrelShellplugin VistrelEditorQml VistrelEditorQmlplugin NorvaneProductQml
        NorvaneProductQmlplugin VistrelAppViewsplugin VistrelAppServicesTestSupport Qt6::Test
    DISPLAY)
target_compile_definitions(VistrelPlaylistsWindowTests PRIVATE
    VISTREL_MAIN_BUNDLE="${VISTREL_BUNDLES_DIR}/Vistrel.app")
target_include_directories(VistrelPlaylistsWindowTests PRIVATE "${PROJECT_SOURCE_DIR}/app/tests")
add_dependencies(VistrelPlaylistsWindowTests vistrel_default_vistrel)
