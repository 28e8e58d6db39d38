#include "RecordingAnalyticsClient.h"
#include "VistrelEvent.h"

#include <gtest/gtest.h>

TEST(VistrelEvent, EventsGoOutByNameWithRawPropertyKeysAndUnchangedValues)
{
    const auto recorded = RecordingAnalyticsClient::install();
    trackEvent(VistrelEvent::onboardingCompleted);
    trackEvent(VistrelEvent::vistrelDownloaded, std::map<VistrelEventProperty, QVariant>{
                                                    {VistrelEventProperty::vistrelId, QStringLiteral("v1")},
                                                    {VistrelEventProperty::contentType, 2}});
    setUserProperties({{VistrelUserProperty::vistrelCount, 7}});

    ASSERT_EQ(recorded->events.size(), 2);
    EXPECT_EQ(recorded->events[0].name, QStringLiteral("onboarding_completed"));
    EXPECT_TRUE(recorded->events[0].properties.isEmpty());
    EXPECT_EQ(recorded->events[1].name, QStringLiteral("vistrel_downloaded"));
    EXPECT_EQ(recorded->events[1].properties,
              (QVariantMap{{QStringLiteral("vistrel_id"), QStringLiteral("v1")},
                           {QStringLiteral("content_type"), 2}}));
    ASSERT_EQ(recorded->userPropertySets.size(), 1);
    EXPECT_EQ(recorded->userPropertySets[0], (QVariantMap{{QStringLiteral("vistrel_count"), 7}}));

    const QStringList names{name(VistrelEvent::searched), name(VistrelEvent::vistrelUnfavorited),
                            name(VistrelEvent::playlistVistrelAdded)};
    EXPECT_EQ(names, (QStringList{"searched", "vistrel_unfavorited", "playlist_vistrel_added"}));
    EXPECT_EQ(toRaw(VistrelEventProperty::searchTerm), QStringLiteral("search_term"));
    EXPECT_EQ(toRaw(VistrelEventProperty::field), QStringLiteral("field"));
}
