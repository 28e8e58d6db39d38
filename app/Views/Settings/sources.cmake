# The Settings page: Lock Screen support, the background item's approval, blocked tags, the styles that
# personalise Discover and the privacy switches.
target_sources(VistrelShell PRIVATE
    Views/Settings/BlockedTagsModel.cpp Views/Settings/BlockedTagsModel.h
    Views/Settings/CompletionArtworkModel.cpp Views/Settings/CompletionArtworkModel.h
    Views/Settings/DaemonOnboardingPhase.cpp Views/Settings/DaemonOnboardingPhase.h
    Views/Settings/HorizontalDaemonOnboardingModel.cpp Views/Settings/HorizontalDaemonOnboardingModel.h
    Views/Settings/LoginItemPreviewModel.cpp Views/Settings/LoginItemPreviewModel.h
    Views/Settings/SettingsEnvironment.cpp Views/Settings/SettingsEnvironment.h
    Views/Settings/SettingsViewModel.cpp Views/Settings/SettingsViewModel.h
    Views/Settings/StylePreferencesModel.cpp Views/Settings/StylePreferencesModel.h)
target_include_directories(VistrelShell PUBLIC "${CMAKE_CURRENT_LIST_DIR}")

vistrel_test(VistrelSettingsTests
    SOURCES Views/Settings/tests/SettingsModelsTests.cpp Views/Settings/tests/BackgroundItemStepTests.cpp
    LIBS VistrelShell VistrelAppServicesTestSupport PlatformService Qt6::Test)
target_compile_definitions(VistrelSettingsTests PRIVATE VISTREL_MAIN_BUNDLE="${VISTREL_BUNDLES_DIR}/Vistrel.app")
target_include_directories(VistrelSettingsTests PRIVATE "${PROJECT_SOURCE_DIR}/app/tests")
add_dependencies(VistrelSettingsTests vistrel_default_vistrel)
set(settings_views
    Views/Settings/BlockedTagChip.qml
    Views/Settings/BlockedTagsSettingsSection.qml
    Views/Settings/AnimatedLoginItemPreview.qml
    Views/Settings/CompletionArtwork.qml
    Views/Settings/CursorView.qml
    Views/Settings/HorizontalDaemonOnboardingView.qml
    Views/Settings/LoginItemCellView.qml
    Views/Settings/SymbolArtwork.qml
    Views/Settings/MaterialGroupBox.qml
    Views/Settings/SettingsRevealSlot.qml
    Views/Settings/SettingsSwitchRow.qml
    Views/Settings/SettingsView.qml
    Views/Settings/StylePreferencesSettingsSection.qml)
foreach(file IN LISTS settings_views)
    get_filename_component(name "${file}" NAME)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
endforeach()
qt_target_qml_sources(VistrelShell QML_FILES ${settings_views})

vistrel_test(VistrelSettingsDisplayTests
    SOURCES Views/Settings/tests/SettingsViewTests.cpp
    LIBS VistrelShell VistrelShellplugin VistrelEditorQml VistrelEditorQmlplugin NorvaneProductQml
         NorvaneProductQmlplugin VistrelAppViewsplugin VistrelAppServicesTestSupport Qt6::Test
    DISPLAY
    # The aerial tool it runs refreshes the wallpaper services by name, across all of the user's processes.
    RESOURCE_LOCK system-processes)
target_compile_definitions(VistrelSettingsDisplayTests PRIVATE
    VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots"
    VISTREL_MAIN_BUNDLE="${VISTREL_BUNDLES_DIR}/Vistrel.app"
    VISTREL_AERIAL_COMMAND="$<TARGET_FILE:vistrel-aerial>"
    VISTREL_DEFAULTS_PATH="$<TARGET_FILE:vistrel-defaults>")
target_include_directories(VistrelSettingsDisplayTests PRIVATE "${PROJECT_SOURCE_DIR}/app/tests")
add_dependencies(VistrelSettingsDisplayTests vistrel_default_vistrel vistrel-aerial vistrel-defaults)
