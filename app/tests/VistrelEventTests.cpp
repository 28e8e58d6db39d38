#include "AnalyticsRecordingTest.h"
#include "VistrelEvent.h"

#include <gtest/gtest.h>

namespace {

class VistrelEventTest : public AnalyticsRecordingTest {};

} // namespace

TEST_F(VistrelEventTest, EventsGoOutByNameWithRawPropertyKeysAndUnchangedValues)
{
    trackEvent(VistrelEvent::onboardingCompleted);
    trackEvent(VistrelEvent::vistrelDownloaded, std::map<VistrelEventProperty, QVariant>{
                                                    {VistrelEventProperty::vistrelId, QStringLiteral("v1")},
                                                    {VistrelEventProperty::contentType, 2}});
    setUserProperties({{VistrelUserProperty::vistrelCount, 7}});

    const QList<RecordingAnalyticsClient::Call> sent = events();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].eventType, QStringLiteral("onboarding_completed"));
    EXPECT_TRUE(sent[0].properties.value_or(QVariantMap()).isEmpty());
    EXPECT_EQ(sent[1].eventType, QStringLiteral("vistrel_downloaded"));
    EXPECT_EQ(sent[1].properties.value_or(QVariantMap()),
              (QVariantMap{{QStringLiteral("vistrel_id"), QStringLiteral("v1")},
                           {QStringLiteral("content_type"), 2}}));
    const QList<RecordingAnalyticsClient::Call> userProperties =
        calls(RecordingAnalyticsClient::Call::Kind::userProperties);
    ASSERT_FALSE(userProperties.isEmpty());
    EXPECT_EQ(userProperties.last().properties, (QVariantMap{{QStringLiteral("vistrel_count"), 7}}));

    const QStringList names{name(VistrelEvent::searched), name(VistrelEvent::vistrelUnfavorited),
                            name(VistrelEvent::playlistVistrelAdded)};
    EXPECT_EQ(names, (QStringList{"searched", "vistrel_unfavorited", "playlist_vistrel_added"}));
    EXPECT_EQ(analyticsName(VistrelEventProperty::searchTerm), QStringLiteral("search_term"));
    EXPECT_EQ(analyticsName(VistrelEventProperty::field), QStringLiteral("field"));
}
