# Shared effects: the shimmer, the aurora and the fades they are drawn with.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelUI PRIVATE
    Effects/AtmosphereBase.cpp Effects/AtmosphereBase.h
    Effects/AuroraMask.cpp Effects/AuroraMask.h
    Effects/FadeGradients.cpp Effects/FadeGradients.h
    Effects/ImageFill.cpp Effects/ImageFill.h
    Effects/ShimmerGeometry.cpp Effects/ShimmerGeometry.h
    Effects/ViewNumbers.h)
vistrel_ui_views(
    Effects/AuroraBackgroundModifier.qml
    Effects/BackgroundExtensionEffect.qml
    Effects/SaturationEffect.qml
    Effects/Shimmer.qml
    Effects/TintedAuroraView.qml)
