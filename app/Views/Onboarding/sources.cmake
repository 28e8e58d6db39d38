# The onboarding overlay's flow, its pages and illustrations, and the style picker that the settings
# reuse, over the onboarding manager and the profile's interests.
target_sources(VistrelShell PRIVATE
    Services/OnboardingManager.cpp Services/OnboardingManager.h
    Views/Onboarding/OnboardingFlowModel.cpp Views/Onboarding/OnboardingFlowModel.h
    Views/Onboarding/OnboardingGlowRenderer.cpp Views/Onboarding/OnboardingGlowRenderer.h
    Views/Onboarding/OnboardingGlowView.cpp Views/Onboarding/OnboardingGlowView.h
    Views/Onboarding/OnboardingIllustrationGeometry.cpp Views/Onboarding/OnboardingIllustrationGeometry.h
    Views/Onboarding/StylePickerModel.cpp Views/Onboarding/StylePickerModel.h)
target_include_directories(VistrelShell PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
set(onboarding_views
    Views/Onboarding/OnboardingSubtitle.qml
    Views/Onboarding/OnboardingTitle.qml
    Views/Onboarding/StopsGradient.qml
    Views/Onboarding/VistrelBrowserOnboardingPage.qml
    Views/Onboarding/VistrelLockScreenMock.qml
    Views/Onboarding/VistrelLockScreenOnboardingPage.qml
    Views/Onboarding/VistrelOnboardingBrowserMock.qml
    Views/Onboarding/VistrelOnboardingFlow.qml
    Views/Onboarding/VistrelOnboardingPreviewCard.qml
    Views/Onboarding/VistrelOnboardingWindowIconMock.qml
    Views/Onboarding/VistrelStyleChip.qml
    Views/Onboarding/VistrelStylePickerView.qml
    Views/Onboarding/VistrelStylesOnboardingPage.qml
    Views/Onboarding/VistrelWelcomeOnboardingPage.qml)
foreach(file IN LISTS onboarding_views)
    get_filename_component(name "${file}" NAME)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
endforeach()
qt_target_qml_sources(VistrelShell QML_FILES ${onboarding_views})

# The application's icon, which the welcome page shows: a violet-to-rose square.
set(onboarding_bundle "${VISTREL_BUNDLES_DIR}/Vistrel.app")
add_custom_command(
    OUTPUT "${onboarding_bundle}/Contents/Resources/AppIcon.png"
    COMMAND "${FFMPEG_PROGRAM}" -nostdin -hide_banner -loglevel error -y
        -f lavfi -i "gradients=s=512x512:c0=0x5856d6:c1=0xff2d55:x0=0:y0=0:x1=512:y1=512:n=2" -frames:v 1
        "${onboarding_bundle}/Contents/Resources/AppIcon.png"
    COMMENT "Generating the application's icon"
    VERBATIM)
add_custom_target(vistrel_app_icon DEPENDS "${onboarding_bundle}/Contents/Resources/AppIcon.png")
add_dependencies(VistrelShell vistrel_app_icon)

vistrel_test(VistrelOnboardingTests
    SOURCES
        Services/tests/OnboardingManagerTests.cpp
        Views/Onboarding/tests/OnboardingFlowModelTests.cpp
        Views/Onboarding/tests/OnboardingGlowRendererTests.cpp
        Views/Onboarding/tests/OnboardingIllustrationGeometryTests.cpp
        Views/Onboarding/tests/StylePickerModelTests.cpp
    LIBS VistrelShell VistrelAppServicesTestSupport)
target_compile_definitions(VistrelOnboardingTests PRIVATE VISTREL_MAIN_BUNDLE="${VISTREL_BUNDLES_DIR}/Vistrel.app")
target_include_directories(VistrelOnboardingTests PRIVATE "${PROJECT_SOURCE_DIR}/app/tests")
add_dependencies(VistrelOnboardingTests vistrel_default_vistrel)

vistrel_test(VistrelOnboardingDisplayTests
    SOURCES Views/Onboarding/tests/OnboardingFlowViewTests.cpp
    LIBS VistrelShell VistrelShellplugin VistrelEditorQml VistrelEditorQmlplugin NorvaneProductQml
         NorvaneProductQmlplugin VistrelAppViewsplugin VistrelAppServicesTestSupport Qt6::Test
    DISPLAY)
target_compile_definitions(VistrelOnboardingDisplayTests PRIVATE
    VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots"
    VISTREL_MAIN_BUNDLE="${VISTREL_BUNDLES_DIR}/Vistrel.app")
target_include_directories(VistrelOnboardingDisplayTests PRIVATE "${PROJECT_SOURCE_DIR}/app/tests")
add_dependencies(VistrelOnboardingDisplayTests vistrel_default_vistrel)
