# The status overlay: the model that features report to and the card over the whole window.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/StatusOverlay")
target_sources(VistrelUI PRIVATE
    StatusOverlay/StatusOverlay.cpp
    StatusOverlay/StatusOverlay.h)
vistrel_ui_views(StatusOverlay/StatusOverlayView.qml)
