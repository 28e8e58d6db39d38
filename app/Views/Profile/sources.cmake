# The profile page: its tiers, avatar geometry, loading, statistics, editing and data sources.
target_sources(VistrelAppViews PRIVATE
    Profile/ProfileTier.cpp Profile/ProfileTier.h
    Profile/TieredAvatarGeometry.cpp Profile/TieredAvatarGeometry.h)
target_include_directories(VistrelAppViews PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
vistrel_test(VistrelProfileTierTests
    SOURCES Profile/tests/ProfileTierTests.cpp Profile/tests/TieredAvatarGeometryTests.cpp
    LIBS VistrelAppViews Qt6::Test)
