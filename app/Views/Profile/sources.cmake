# The profile page: its tiers, avatar geometry, loading, statistics, editing and data sources.
target_sources(VistrelAppViews PRIVATE
    Profile/AvatarLayerStack.cpp Profile/AvatarLayerStack.h
    Profile/AvatarDotsMaterial.cpp Profile/AvatarDotsMaterial.h
    Profile/AvatarRingShapes.cpp Profile/AvatarRingShapes.h
    Profile/AvatarRingsMaterial.cpp Profile/AvatarRingsMaterial.h
    Profile/CachedProfileData.cpp Profile/CachedProfileData.h
    Profile/EditProfileModel.cpp Profile/EditProfileModel.h
    Profile/ImageDataUrl.h
    Profile/ProfileLoader.cpp Profile/ProfileLoader.h
    Profile/ProfilePages.cpp Profile/ProfilePages.h
    Profile/ProfileStatistics.cpp Profile/ProfileStatistics.h
    Profile/ProfileTier.cpp Profile/ProfileTier.h
    Profile/StatsPeriodCache.cpp Profile/StatsPeriodCache.h
    Profile/SubmissionBadge.cpp Profile/SubmissionBadge.h
    Profile/SubmissionRecordList.cpp Profile/SubmissionRecordList.h
    Profile/TieredAvatarGeometry.cpp Profile/TieredAvatarGeometry.h
    Profile/TieredAvatarRings.cpp Profile/TieredAvatarRings.h
    Profile/UserFavoritesDataSource.cpp Profile/UserFavoritesDataSource.h
    Profile/UserProfileDataSource.cpp Profile/UserProfileDataSource.h
    Profile/UserProfileViewModel.cpp Profile/UserProfileViewModel.h
    Profile/UserProfileViewError.h
    Profile/UserUploadsDataSource.cpp Profile/UserUploadsDataSource.h)
target_include_directories(VistrelAppViews PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
vistrel_qml_views(VistrelAppViews
    Profile/EditProfileSheet.qml
    Profile/PointsPopover.qml
    Profile/ProfileCompactHeader.qml
    Profile/ProfileGrid.qml
    Profile/ProfileHeaderView.qml
    Profile/ShimmerPlaceholder.qml
    Profile/SubmissionStatusBadge.qml
    Profile/TierGradientFill.qml
    Profile/TierGradientSymbol.qml
    Profile/TieredAvatarView.qml
    Profile/UserProfileView.qml)
qt_add_shaders(VistrelAppViews "vistrel-profile-shaders"
    BATCHABLE
    PREFIX /qt/qml/Vistrel/Views
    FILES Profile/shaders/avatarRings.vert Profile/shaders/avatarDots.vert Profile/shaders/avatarDots.frag)
qt_add_shaders(VistrelAppViews "vistrel-profile-ring-shaders"
    PREFIX /qt/qml/Vistrel/Views
    DEFINES TURNING=1
    FILES Profile/shaders/avatarRings.frag)
qt_add_shaders(VistrelAppViews "vistrel-profile-glow-shaders"
    PREFIX /qt/qml/Vistrel/Views
    FILES Profile/shaders/avatarRings.frag
    OUTPUTS Profile/shaders/avatarGlow.frag.qsb)
# The compact header shows the sidebar's small picture: the views' module carries it too, so that the
# header finds it wherever it is used.
set_source_files_properties(Profile/avatar-large.svg PROPERTIES QT_RESOURCE_ALIAS avatar-large.svg)
set_source_files_properties(SidebarMenu/avatar-small.svg PROPERTIES QT_RESOURCE_ALIAS avatar-small.svg)
qt_target_qml_sources(VistrelAppViews RESOURCES Profile/avatar-large.svg SidebarMenu/avatar-small.svg)
vistrel_test(VistrelProfileTierTests
    SOURCES
        Profile/tests/AvatarLayerStackTests.cpp
        Profile/tests/ProfileTierTests.cpp
        Profile/tests/SubmissionBadgeTests.cpp
        Profile/tests/TieredAvatarGeometryTests.cpp
        Profile/tests/TieredAvatarRingsTests.cpp
    LIBS VistrelAppViews Qt6::Test)
vistrel_test(VistrelProfileModelTests
    SOURCES
        Profile/tests/CachedProfileDataTests.cpp
        Profile/tests/EditProfileModelTests.cpp
        Profile/tests/ProfileDataSourcesTests.cpp
        Profile/tests/ProfileStatisticsTests.cpp
        Profile/tests/PublishedVistrels.h
    LIBS VistrelAppViews Qt6::Test)
target_include_directories(VistrelProfileModelTests PRIVATE "${PROJECT_SOURCE_DIR}/app/tests")
vistrel_test(VistrelProfilePageModelTests
    SOURCES Profile/tests/UserProfileViewModelTests.cpp
    LIBS VistrelAppViews VistrelCloudFixtures Qt6::Test)
target_include_directories(VistrelProfilePageModelTests PRIVATE "${PROJECT_SOURCE_DIR}/kit/Cloud/Shared/tests")
vistrel_test(VistrelProfileViewTests
    SOURCES Profile/tests/UserProfileViewTests.cpp Profile/tests/PublishedVistrels.h
    LIBS VistrelAppViews VistrelAppViewsplugin VistrelCloudFixtures Qt6::Test
    DISPLAY)
target_include_directories(VistrelProfileViewTests PRIVATE
    "${PROJECT_SOURCE_DIR}/kit/Cloud/Shared/tests" "${PROJECT_SOURCE_DIR}/app/tests")
target_compile_definitions(VistrelProfileViewTests PRIVATE VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")
