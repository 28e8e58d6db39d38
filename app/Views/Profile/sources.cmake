# The profile's points tiers.
target_sources(VistrelAppViews PRIVATE Profile/ProfileTier.cpp Profile/ProfileTier.h)
target_include_directories(VistrelAppViews PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
vistrel_test(VistrelProfileTierTests
    SOURCES Profile/tests/ProfileTierTests.cpp
    LIBS VistrelAppViews)
