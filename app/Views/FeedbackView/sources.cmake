# The feedback page host and the application's named colours.
target_include_directories(VistrelAppViews PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelAppViews PRIVATE FeedbackView/VistrelColors.cpp FeedbackView/VistrelColors.h)
vistrel_qml_views(VistrelAppViews FeedbackView/FeedbackView.qml)
qt_add_resources(VistrelAppViews vistrel_named_colors
    PREFIX /vistrel
    BASE "${PROJECT_SOURCE_DIR}/app/Resources"
    FILES "${PROJECT_SOURCE_DIR}/app/Resources/NamedColors.json")

# The board's window tests run in the application's window, opened by its route.
find_package(Qt6 6.4 REQUIRED COMPONENTS QuickTest)
vistrel_test(VistrelFeedbackViewTests
    SOURCES FeedbackView/tests/FeedbackViewTests.cpp
    LIBS VistrelShell VistrelShellplugin VistrelEditorQml VistrelEditorQmlplugin NorvaneProductQml
        NorvaneProductQmlplugin VistrelAppViewsplugin VistrelAppServicesTestSupport VistrelBackendStandIn
        Qt6::QuickTest Qt6::Test
    DISPLAY)
target_compile_definitions(VistrelFeedbackViewTests PRIVATE
    VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots"
    VISTREL_MAIN_BUNDLE="${VISTREL_BUNDLES_DIR}/Vistrel.app")
target_include_directories(VistrelFeedbackViewTests PRIVATE "${PROJECT_SOURCE_DIR}/app/tests")
add_dependencies(VistrelFeedbackViewTests vistrel_default_vistrel)
