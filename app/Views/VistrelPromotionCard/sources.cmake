# Catalog cards: their thumbnails, their tile and their context menu.
target_sources(VistrelAppViews PRIVATE
    VistrelPromotionCard/VistrelCardSurface.cpp VistrelPromotionCard/VistrelCardSurface.h
    VistrelPromotionCard/VistrelPromotionCard.cpp VistrelPromotionCard/VistrelPromotionCard.h
    VistrelPromotionCard/VistrelPromotionMenuAction.cpp VistrelPromotionCard/VistrelPromotionMenuAction.h)
target_include_directories(VistrelAppViews PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
set(card_views
    VistrelPromotionCard/VistrelCardView.qml
    VistrelPromotionCard/VistrelPromotionContextMenu.qml
    VistrelPromotionCard/VistrelSourceCardView.qml)
foreach(file IN LISTS card_views)
    get_filename_component(name "${file}" NAME)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
endforeach()
qt_target_qml_sources(VistrelAppViews QML_FILES ${card_views})

vistrel_test(VistrelPromotionCardTests
    SOURCES
        VistrelPromotionCard/tests/CardContextMenuTests.cpp
        VistrelPromotionCard/tests/CardSurfaceTests.cpp
    LIBS VistrelAppViews VistrelAppServicesTestSupport)

vistrel_test(VistrelPromotionCardDisplayTests
    SOURCES VistrelPromotionCard/tests/CardViewsTests.cpp
    LIBS VistrelAppViews VistrelAppViewsplugin VistrelAppServicesTestSupport Qt6::Test
    DISPLAY)
target_compile_definitions(VistrelPromotionCardDisplayTests PRIVATE
    VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")
