# The Settings page: Lock Screen support, the background item's approval, blocked tags, the styles that
# personalise Discover and the privacy switches.
target_sources(VistrelShell PRIVATE
    Views/Settings/BlockedTagsModel.cpp Views/Settings/BlockedTagsModel.h
    Views/Settings/SettingsEnvironment.cpp Views/Settings/SettingsEnvironment.h
    Views/Settings/SettingsViewModel.cpp Views/Settings/SettingsViewModel.h
    Views/Settings/StylePreferencesModel.cpp Views/Settings/StylePreferencesModel.h)
target_include_directories(VistrelShell PUBLIC "${CMAKE_CURRENT_LIST_DIR}")

vistrel_test(VistrelSettingsTests
    SOURCES Views/Settings/tests/SettingsModelsTests.cpp
    LIBS VistrelShell VistrelAppServicesTestSupport Qt6::Test)
target_compile_definitions(VistrelSettingsTests PRIVATE VISTREL_MAIN_BUNDLE="${VISTREL_BUNDLES_DIR}/Vistrel.app")
target_include_directories(VistrelSettingsTests PRIVATE "${PROJECT_SOURCE_DIR}/app/tests")
add_dependencies(VistrelSettingsTests vistrel_default_vistrel)
