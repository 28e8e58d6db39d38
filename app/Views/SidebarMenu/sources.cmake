# The sidebar: its model over the router, the updater and the profile, and its rows.
target_sources(VistrelShell PRIVATE
    Views/SidebarMenu/SidebarMenuModel.cpp Views/SidebarMenu/SidebarMenuModel.h)
target_include_directories(VistrelShell PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
set(sidebar_views
    Views/SidebarMenu/ProfileSidebarItemView.qml
    Views/SidebarMenu/SidebarItemView.qml
    Views/SidebarMenu/SidebarMenu.qml
    Views/SidebarMenu/UpdateSidebarItemView.qml)
foreach(file IN LISTS sidebar_views ITEMS Views/SidebarMenu/avatar-small.svg)
    get_filename_component(name "${file}" NAME)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
endforeach()
qt_target_qml_sources(VistrelShell QML_FILES ${sidebar_views} RESOURCES Views/SidebarMenu/avatar-small.svg)

vistrel_test(VistrelSidebarMenuTests
    SOURCES Views/SidebarMenu/tests/SidebarMenuTests.cpp
    LIBS VistrelShell VistrelShellplugin VistrelAppServicesTestSupport Qt6::Test
    DISPLAY)
target_compile_definitions(VistrelSidebarMenuTests PRIVATE VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")
