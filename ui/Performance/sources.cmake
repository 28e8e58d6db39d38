# The switches that turn effects off and diagnostics on.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelUI PRIVATE
    Performance/VistrelPerformanceIsolation.cpp Performance/VistrelPerformanceIsolation.h)
target_link_libraries(VistrelUI PUBLIC PlatformPrefs NorvaneFoundation)
