# Shared build helpers: warnings, bundles and tests.

set(VISTREL_BUNDLES_DIR "${CMAKE_BINARY_DIR}/bundles" CACHE INTERNAL "Where program bundles are built")
set(VISTREL_INFO_PLIST_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/Info.plist.in" CACHE INTERNAL "")
set(VISTREL_FIXTURES_DIR "${CMAKE_BINARY_DIR}/fixtures" CACHE INTERNAL "Media generated for the tests")

# Our own targets build with every warning as an error.
function(vistrel_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# vistrel_bundle(<target> IDENTIFIER <id> NAME <name> [INSIDE <parent bundle name>])
#
# Builds the program into <name>.app/Contents/MacOS/<name> with a generated Contents/Info.plist.
# INSIDE places the bundle in the parent bundle's Contents/Resources/.
function(vistrel_bundle target)
    cmake_parse_arguments(ARG "" "IDENTIFIER;NAME;INSIDE" "INFO" ${ARGN})
    if(NOT ARG_IDENTIFIER OR NOT ARG_NAME)
        message(FATAL_ERROR "vistrel_bundle(${target}) needs IDENTIFIER and NAME")
    endif()
    # INFO key value ...: further text entries of Info.plist.
    set(VISTREL_BUNDLE_EXTRA_INFO "")
    list(LENGTH ARG_INFO info_length)
    math(EXPR info_odd "${info_length} % 2")
    if(info_odd)
        message(FATAL_ERROR "vistrel_bundle(${target}) INFO takes key value pairs")
    endif()
    while(ARG_INFO)
        list(POP_FRONT ARG_INFO info_key info_value)
        foreach(text info_key info_value)
            string(REPLACE "&" "&amp;" ${text} "${${text}}")
            string(REPLACE "<" "&lt;" ${text} "${${text}}")
            string(REPLACE ">" "&gt;" ${text} "${${text}}")
        endforeach()
        string(APPEND VISTREL_BUNDLE_EXTRA_INFO "\t<key>${info_key}</key>\n\t<string>${info_value}</string>\n")
    endwhile()
    if(ARG_INSIDE)
        set(bundle "${VISTREL_BUNDLES_DIR}/${ARG_INSIDE}.app/Contents/Resources/${ARG_NAME}.app")
    else()
        set(bundle "${VISTREL_BUNDLES_DIR}/${ARG_NAME}.app")
    endif()
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME "${ARG_NAME}"
        RUNTIME_OUTPUT_DIRECTORY "${bundle}/Contents/MacOS"
        VISTREL_BUNDLE_DIR "${bundle}")
    set(VISTREL_BUNDLE_EXECUTABLE "${ARG_NAME}")
    set(VISTREL_BUNDLE_IDENTIFIER "${ARG_IDENTIFIER}")
    set(VISTREL_BUNDLE_NAME "${ARG_NAME}")
    configure_file("${VISTREL_INFO_PLIST_TEMPLATE}" "${bundle}/Contents/Info.plist" @ONLY)
    file(MAKE_DIRECTORY "${bundle}/Contents/Resources")
endfunction()

# vistrel_test(<target> SOURCES ... [LIBS ...] [DISPLAY] [RESOURCE_LOCK <name>] [TIMEOUT <seconds>])
#
# A GoogleTest executable run through CTest, one CTest test per test case. DISPLAY labels the tests
# as needing a real X display: each takes one X screen of the pool that scripts/test starts (CTest's
# resource "displays"), since tests that read a screen's pixels and move its pointer cannot share one;
# with VISTREL_LOGIC_TESTS_ONLY they are not built. Tests that share a RESOURCE_LOCK never run at the
# same time (e.g. those that start and signal real processes by name). TIMEOUT (300 by default) is for
# each test case.
function(vistrel_test target)
    cmake_parse_arguments(ARG "DISPLAY;NO_DISCOVERY" "RESOURCE_LOCK;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${target} ${ARG_SOURCES})
    vistrel_target_defaults(${target})
    target_link_libraries(${target} PRIVATE VistrelTestSupport ${ARG_LIBS})
    add_dependencies(${target} vistrel_fixtures)
    if(ARG_DISPLAY AND VISTREL_LOGIC_TESTS_ONLY)
        # Kept as a target for the callers' settings, but never built or run.
        set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
        return()
    endif()
    # A program that only runs inside a session of its own (add_test by the caller).
    if(ARG_NO_DISCOVERY)
        return()
    endif()
    if(ARG_DISPLAY)
        set(labels display)
        set(environment "QT_QPA_PLATFORM=xcb;QSG_RHI_BACKEND=opengl;LIBGL_ALWAYS_SOFTWARE=1")
    else()
        set(labels logic)
        set(environment "QT_QPA_PLATFORM=offscreen")
    endif()
    set(resources)
    if(ARG_RESOURCE_LOCK)
        list(APPEND resources RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
    endif()
    if(ARG_DISPLAY)
        list(APPEND resources RESOURCE_GROUPS "displays:1")
    endif()
    gtest_discover_tests(${target}
        TEST_PREFIX "${target}."
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}" TIMEOUT ${ARG_TIMEOUT} ${resources})
endfunction()

# vistrel_bundle_program(<target> BUNDLE <bundle name> NAME <name>)
#
# Builds a program into an application bundle's Contents/MacOS/ beside its main executable, without
# an Info.plist of its own (a daemon or a tool that the bundle carries).
function(vistrel_bundle_program target)
    cmake_parse_arguments(ARG "" "BUNDLE;NAME" "" ${ARGN})
    if(NOT ARG_BUNDLE OR NOT ARG_NAME)
        message(FATAL_ERROR "vistrel_bundle_program(${target}) needs BUNDLE and NAME")
    endif()
    set(bundle "${VISTREL_BUNDLES_DIR}/${ARG_BUNDLE}.app")
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME "${ARG_NAME}"
        RUNTIME_OUTPUT_DIRECTORY "${bundle}/Contents/MacOS"
        VISTREL_BUNDLE_DIR "${bundle}")
endfunction()

# vistrel_qml_views(<target> <file>...)
#
# Adds a folder's QML files to the target's module, each registered under its file name.
function(vistrel_qml_views target)
    foreach(file IN LISTS ARGN)
        get_filename_component(name "${file}" NAME)
        set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
    endforeach()
    qt_target_qml_sources(${target} QML_FILES ${ARGN})
endfunction()
