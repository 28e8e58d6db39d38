# The atmospheric hero page, its backgrounds and the aurora behind the window.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelUI PRIVATE
    Hero/AtmosphericHeroBackgroundModel.cpp Hero/AtmosphericHeroBackgroundModel.h
    Hero/AtmosphericHeroScrollConfiguration.cpp Hero/AtmosphericHeroScrollConfiguration.h
    Hero/AtmosphericHeroScrollModel.cpp Hero/AtmosphericHeroScrollModel.h)
vistrel_ui_views(
    Hero/ArtworkAtmosphereBackground.qml
    Hero/AtmosphereComposite.qml
    Hero/AtmosphericBlurredImage.qml
    Hero/AtmosphericHeroMediaVignetteView.qml
    Hero/AtmosphericHeroScrollView.qml
    Hero/AtmosphericHeroVistrel.qml
    Hero/AuroraBackgroundView.qml)
