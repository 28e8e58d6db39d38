#include "Analytics.h"
#include "Diagnostics.h"

#include <gtest/gtest.h>

namespace {

struct Recorded {
    QList<std::pair<QString, QString>> properties;
    QStringList events;
};

class RecordingClient : public AnalyticsClient {
public:
    explicit RecordingClient(Recorded& recorded) : recorded_(recorded) {}
    void setUserProperty(const QString& name, const QString& value) override
    {
        recorded_.properties.append({name, value});
    }
    void track(const QString& event, const QVariantMap&) override { recorded_.events.append(event); }

private:
    Recorded& recorded_;
};

} // namespace

TEST(Analytics, ConfigureSetsAppIdOrUnknownAndTracksThroughTheNewClient)
{
    Recorded recorded;
    AnalyticsConfiguration seen;
    Analytics::setClientFactory([&](const AnalyticsConfiguration& configuration) {
        seen = configuration;
        return std::make_unique<RecordingClient>(recorded);
    });
    Analytics::configure({QStringLiteral("key"), 30, 30000, {}},
                         QStringLiteral("com.norvane.VistrelWallpaper"));
    Analytics::configure({QStringLiteral("key"), 30, 30000, {}}, std::nullopt);
    Analytics::track(AnalyticsEvent::appLaunched());

    EXPECT_EQ(seen.apiKey, QStringLiteral("key"));
    ASSERT_EQ(recorded.properties.size(), 2);
    EXPECT_EQ(recorded.properties[0].second, QStringLiteral("com.norvane.VistrelWallpaper"));
    EXPECT_EQ(recorded.properties[1].second, QStringLiteral("unknown"));
    EXPECT_EQ(recorded.events, QStringList{QStringLiteral("app_launched")});
    Analytics::setClientFactory({});
}

TEST(Diagnostics, OptionsFollowTheDebugFlagAndNothingStartsWithoutAReporter)
{
    const CrashReporterOptions release = Diagnostics::options(QStringLiteral("dsn"), false);
    EXPECT_DOUBLE_EQ(release.tracesSampleRate, 0.2);
    EXPECT_FALSE(release.debug);
    EXPECT_FALSE(release.enableAppHangTracking);
    EXPECT_FALSE(release.enableCaptureFailedRequests);
    const CrashReporterOptions debug = Diagnostics::options(QStringLiteral("dsn"), true);
    EXPECT_DOUBLE_EQ(debug.tracesSampleRate, 1.0);
    EXPECT_TRUE(debug.debug);
    EXPECT_EQ(debug.diagnosticLevel, 2);

    Diagnostics::start(QStringLiteral("dsn"), false); // no reporter: nothing happens
    std::optional<CrashReporterOptions> started;
    Diagnostics::setCrashReporter([&](const CrashReporterOptions& options) { started = options; });
    Diagnostics::start(QStringLiteral("dsn"), false);
    EXPECT_EQ(started, release);
    Diagnostics::setCrashReporter({});
}
