# The HUD bar along the bottom of the main window: the player controls, the player bar with its tabs,
# and the display menu with its floating display-mode panel.
pkg_check_modules(HUD_XCB REQUIRED IMPORTED_TARGET xcb)
target_include_directories(VistrelAppViews PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/HUD")
target_sources(VistrelAppViews PRIVATE
    HUD/ButtonScreenFrameAnchor.cpp HUD/ButtonScreenFrameAnchor.h
    HUD/DisplayModePanel.cpp HUD/DisplayModePanel.h
    HUD/DisplayModePanelController.cpp HUD/DisplayModePanelController.h
    HUD/DisplayModePanelPlacement.cpp HUD/DisplayModePanelPlacement.h
    HUD/DisplayModePopoverModel.cpp HUD/DisplayModePopoverModel.h
    HUD/HUDBarStyle.cpp HUD/HUDBarStyle.h
    HUD/HUDDisplayMenuModel.cpp HUD/HUDDisplayMenuModel.h
    HUD/HUDEnvironment.cpp HUD/HUDEnvironment.h
    HUD/IdealOrSmallerWidth.cpp HUD/IdealOrSmallerWidth.h
    HUD/MirroredValue.h
    HUD/PlaybackModeOptions.cpp HUD/PlaybackModeOptions.h
    HUD/PlayerBarModel.cpp HUD/PlayerBarModel.h
    HUD/PlayerControlsModel.cpp HUD/PlayerControlsModel.h
    HUD/StatusLine.cpp HUD/StatusLine.h)
target_link_libraries(VistrelAppViews PRIVATE PkgConfig::HUD_XCB)
set(hud_views
    HUD/AllDisplaysRow.qml
    HUD/DisplayItemRow.qml
    HUD/DisplayModePopover.qml
    HUD/HUDBar.qml
    HUD/HUDBarButtonItem.qml
    HUD/HUDBarItem.qml
    HUD/HUDBarStyleModifier.qml
    HUD/HUDDisplayMenu.qml
    HUD/HUDSymbol.qml
    HUD/PlayerBar.qml
    HUD/PlayerControls.qml
    HUD/PlayerTab.qml
    HUD/PlaylistModeOptionRow.qml
    HUD/PlaylistOptionsPanel.qml
    HUD/ShuffleToggleRow.qml
    HUD/StatusLineView.qml)
foreach(file IN LISTS hud_views)
    get_filename_component(name "${file}" NAME)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
endforeach()
qt_target_qml_sources(VistrelAppViews QML_FILES ${hud_views})
qt_add_shaders(VistrelAppViews "vistrel-hud-shaders"
    PREFIX /qt/qml/Vistrel/Views
    FILES HUD/shaders/glassBackdrop.frag HUD/shaders/hudItemBackground.frag)

# The HUD's rules, models and panel states, on the real player and playlist managers over a temporary
# suite; no window shown.
vistrel_test(HUDModelTests
    SOURCES HUD/tests/HUDModelTests.cpp HUD/tests/HUDTestFixture.h
    LIBS VistrelAppViews Qt6::Test)
target_include_directories(HUDModelTests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/HUD/tests")

# The developer command: the bar alone over a sample page, on the real managers.
qt_add_executable(vistrel-hud HUD/tools/VistrelHud.cpp HUD/tools/HUDLayout.cpp HUD/tools/HUDLayout.h)
vistrel_target_defaults(vistrel-hud)
target_include_directories(vistrel-hud PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/HUD/tools")
target_link_libraries(vistrel-hud PRIVATE VistrelAppViews VistrelAppViewsplugin NorvaneCoreQmlplugin Qt6::Quick)
set_source_files_properties(HUD/tools/HUDPreview.qml PROPERTIES QT_RESOURCE_ALIAS HUDPreview.qml)
qt_add_resources(vistrel-hud "vistrel-hud-preview" PREFIX /vistrel-hud FILES HUD/tools/HUDPreview.qml)

# The bar in a real window under real pointer and key events.
vistrel_test(HUDWindowTests
    SOURCES HUD/tests/HUDWindowTests.cpp HUD/tests/HUDWindowFixture.h HUD/tests/HUDTestFixture.h
    LIBS VistrelAppViews VistrelAppViewsplugin Qt6::Test
    DISPLAY)
target_include_directories(HUDWindowTests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/HUD/tests")
qt_add_resources(HUDWindowTests "hud-window-preview" PREFIX /vistrel-hud FILES HUD/tools/HUDPreview.qml)

# The bar in each look and appearance, and the panel in each state, saved with their key rectangles.
vistrel_test(HUDScreenshotTests
    SOURCES HUD/tests/HUDScreenshotTests.cpp HUD/tests/HUDWindowFixture.h HUD/tests/HUDTestFixture.h
            HUD/tools/HUDLayout.cpp HUD/tools/HUDLayout.h
    LIBS VistrelAppViews VistrelAppViewsplugin Qt6::Test
    DISPLAY)
target_include_directories(HUDScreenshotTests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/HUD/tests"
                                                      "${CMAKE_CURRENT_SOURCE_DIR}/HUD/tools")
target_compile_definitions(HUDScreenshotTests PRIVATE VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")
qt_add_resources(HUDScreenshotTests "hud-screenshot-preview" PREFIX /vistrel-hud FILES HUD/tools/HUDPreview.qml)

# The HUD steering the real wallpaper agent on two monitors: runs only inside
# tests/support/xorg-dummy-session.
vistrel_test(HUDAgentTests
    SOURCES HUD/tests/HUDAgentTests.cpp HUD/tests/HUDWindowFixture.h HUD/tests/HUDTestFixture.h
    LIBS VistrelAppViews VistrelAppViewsplugin Qt6::Test
    NO_DISCOVERY DISPLAY)
add_dependencies(HUDAgentTests VistrelWallpaper)
target_include_directories(HUDAgentTests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/HUD/tests")
target_compile_definitions(HUDAgentTests PRIVATE
    VISTREL_AGENT_PROGRAM="$<TARGET_FILE:VistrelWallpaper>"
    VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")
qt_add_resources(HUDAgentTests "hud-agent-preview" PREFIX /vistrel-hud FILES HUD/tools/HUDPreview.qml)
foreach(agent_test TheHUDSteersTheWallpapers TurningMirroringOffKeepsBothDisplaysPlaying)
    add_test(NAME HUDAgentTests.${agent_test}
        COMMAND "${PROJECT_SOURCE_DIR}/tests/support/xorg-dummy-session"
                env QT_QPA_PLATFORM=xcb QSG_RHI_BACKEND=opengl LIBGL_ALWAYS_SOFTWARE=1 "$<TARGET_FILE:HUDAgentTests>"
                --gtest_filter=HUDAgentTest.${agent_test})
    set_tests_properties(HUDAgentTests.${agent_test} PROPERTIES
        SKIP_RETURN_CODE 77 LABELS display TIMEOUT 300 RESOURCE_LOCK xorg-dummy-session)
endforeach()
