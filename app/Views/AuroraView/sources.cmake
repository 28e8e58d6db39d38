# The application's aurora background.
vistrel_qml_views(VistrelAppViews AuroraView/AuroraView.qml)
target_link_libraries(VistrelAppViews PUBLIC NorvaneProductQml)

vistrel_test(VistrelAppAuroraViewTests
    SOURCES AuroraView/tests/AuroraViewTests.cpp
    LIBS VistrelAppViews VistrelAppViewsplugin NorvaneProductQmlplugin Qt6::Test
    DISPLAY)
target_compile_definitions(VistrelAppAuroraViewTests PRIVATE
    VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")
