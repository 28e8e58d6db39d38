# The Browse page: its data source, search rules, filters, search field model and views.
target_include_directories(VistrelAppViews PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelAppViews PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BrowseDataSource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrowseDataSource.h
    ${CMAKE_CURRENT_LIST_DIR}/BrowseEnvironment.h
    ${CMAKE_CURRENT_LIST_DIR}/BrowseFilters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrowseFilters.h
    ${CMAKE_CURRENT_LIST_DIR}/BrowsePageModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrowsePageModel.h
    ${CMAKE_CURRENT_LIST_DIR}/BrowseRecordList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrowseRecordList.h
    ${CMAKE_CURRENT_LIST_DIR}/BrowseSearchTerms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrowseSearchTerms.h
    ${CMAKE_CURRENT_LIST_DIR}/BrowserSearchModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrowserSearchModel.h)
set(browse_views)
foreach(view BrowseView.qml BrowserSearchField.qml ColorChip.qml FilterChip.qml FilterPopoverView.qml)
    set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/${view}" PROPERTIES QT_RESOURCE_ALIAS "${view}")
    list(APPEND browse_views "${CMAKE_CURRENT_LIST_DIR}/${view}")
endforeach()
qt_target_qml_sources(VistrelAppViews QML_FILES ${browse_views})
target_link_libraries(VistrelAppViews PUBLIC VistrelKitCloud)

vistrel_test(BrowseViewTests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/tests/BrowseDataSourceTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/BrowsePageModelTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/BrowseRulesTests.cpp
    LIBS VistrelAppViews VistrelCloudFixtures)
target_include_directories(BrowseViewTests PRIVATE "${CMAKE_SOURCE_DIR}/kit/Cloud/Shared/tests")

vistrel_test(BrowseViewDisplayTests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/BrowseViewWindowTests.cpp
    LIBS VistrelAppViews VistrelAppViewsplugin VistrelUIplugin VistrelCloudFixtures VistrelAppServicesTestSupport
         Qt6::Test
    DISPLAY)
target_include_directories(BrowseViewDisplayTests PRIVATE "${CMAKE_SOURCE_DIR}/kit/Cloud/Shared/tests")
target_compile_definitions(BrowseViewDisplayTests PRIVATE
    VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots"
    BROWSE_WINDOW="${CMAKE_CURRENT_LIST_DIR}/tests/BrowseWindow.qml"
    BROWSE_PREVIEW_STAND_IN="${CMAKE_CURRENT_LIST_DIR}/tests/PreviewStandIn.qml")
