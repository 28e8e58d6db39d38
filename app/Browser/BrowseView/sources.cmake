# The Browse page: its data source, search rules, filters, search field model and views.
target_include_directories(VistrelAppViews PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelAppViews PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BrowseDataSource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrowseDataSource.h
    ${CMAKE_CURRENT_LIST_DIR}/BrowseFilters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrowseFilters.h
    ${CMAKE_CURRENT_LIST_DIR}/BrowseRecordList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrowseRecordList.h
    ${CMAKE_CURRENT_LIST_DIR}/BrowseSearchTerms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrowseSearchTerms.h)
target_link_libraries(VistrelAppViews PUBLIC VistrelKitCloud)

vistrel_test(BrowseViewTests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/tests/BrowseDataSourceTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/BrowseRulesTests.cpp
    LIBS VistrelAppViews VistrelCloudFixtures)
target_include_directories(BrowseViewTests PRIVATE "${CMAKE_SOURCE_DIR}/kit/Cloud/Shared/tests")
