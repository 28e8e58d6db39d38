/*
 * Checks the Analytics front end through the calls that reach its client. The fixture installs a
 * factory for recording clients and configures Analytics, so each of its tests starts with one
 * recorded call, the app id. Tests then compare the recorded list with the expected calls, which
 * makes positions and counts matter. The last two tests go through the built-in choice of client
 * instead, steered by environment variables.
 */
#include "Analytics.h"
#include "NullAnalyticsClient.h"
#include "RecordingAnalyticsClient.h"
#include "TemporaryFolderTest.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Call = RecordingAnalyticsClient::Call;
using Kind = RecordingAnalyticsClient::Call::Kind;

// The application's own property enumeration, as the main application has one.
enum class PlaylistProperty { playlistSize };
// Declared in the same namespace as the enumeration, so argument-dependent lookup finds it from
// code that knows nothing of this type.
QString analyticsName(PlaylistProperty)
{
    return QStringLiteral("playlist_size");
}
// Checked at compile time: an enumeration that no longer satisfies the concept stops the build
// before a test runs.
static_assert(AnalyticsRepresentable<PlaylistProperty>);
static_assert(AnalyticsRepresentable<AnalyticsEvent>);
static_assert(AnalyticsRepresentable<AnalyticsEventProperty>);

// The factory and the default properties outlive a single test, so the fixture sets them up before
// each one and puts them back after it.
class AnalyticsTest : public TemporaryFolderTest {
protected:
    AnalyticsTest()
    {
        // The factory must be in place before configure(), which makes the client. Opting in comes
        // before it too, or the app id would not be recorded.
        Analytics::setClientFactory(
            [](const AnalyticsConfiguration&) { return std::make_unique<RecordingAnalyticsClient>(); });
        Analytics::defaultEventProperties().clear();
        suite_.set(Analytics::optOut(), false);
        Analytics::configure({}, suite_, QStringLiteral("com.norvane.VistrelWallpaper"));
    }
    ~AnalyticsTest() override
    {
        Analytics::setClientFactory({});
        Analytics::defaultEventProperties().clear();
    }

    // Throws std::bad_cast if the shared client is not a recording one. The list is returned by
    // value, so a copy taken earlier does not grow with later calls.
    static QList<Call> calls()
    {
        return dynamic_cast<RecordingAnalyticsClient&>(*Analytics::shared()).calls();
    }
    static Call event(const QString& type, std::optional<QVariantMap> properties)
    {
        return {Kind::event, type, std::move(properties), std::nullopt};
    }

    Preferences suite_{QStringLiteral("analytics-test-suite")};
};

} // namespace

// Needs no client, hence a plain TEST without the fixture. Each case is checked in both
// directions, from value to text and back.
TEST(AnalyticsEvents, RawTextsRoundTripAndOnlyExactTextMakesACase)
{
    const std::pair<AnalyticsEvent, const char*> events[] = {{AnalyticsEvent::appLaunched, "app_launched"},
                                                             {AnalyticsEvent::screenViewed, "screen_viewed"},
                                                             {AnalyticsEvent::pageViewed, "page_viewed"},
                                                             {AnalyticsEvent::routeChanged, "route_changed"}};
    for (const auto& [event, raw] : events) {
        EXPECT_EQ(toRaw(event), QLatin1String(raw));
        EXPECT_EQ(analyticsName(event), QLatin1String(raw));
        EXPECT_EQ(fromRaw<AnalyticsEvent>(QLatin1String(raw)), event);
    }
    const std::pair<AnalyticsEventProperty, const char*> properties[] = {
        {AnalyticsEventProperty::screen, "screen"},
        {AnalyticsEventProperty::page, "page"},
        {AnalyticsEventProperty::route, "route"}};
    for (const auto& [property, raw] : properties) {
        EXPECT_EQ(toRaw(property), QLatin1String(raw));
        EXPECT_EQ(fromRaw<AnalyticsEventProperty>(QLatin1String(raw)), property);
    }
    // Near misses: other capitals, a trailing space, nothing at all and only a part of the text.
    // None may be matched loosely.
    for (const char* other : {"App_Launched", "APP_LAUNCHED", "app_launched ", "", "launched"}) {
        EXPECT_EQ(fromRaw<AnalyticsEvent>(QLatin1String(other)), std::nullopt) << other;
    }
    EXPECT_EQ(fromRaw<AnalyticsEventProperty>(QStringLiteral("Page")), std::nullopt);
}

// Each case sets the defaults, sends one event and looks at the last call. An empty map with no
// defaults must arrive as no map at all, not as an empty one.
TEST_F(AnalyticsTest, EventsMergeDefaultsAndCarryNoMapWhenNothingIsLeft)
{
    struct Case {
        const char* name;
        QVariantMap defaults;
        std::function<void()> send;
        Call expected;
    };
    const QVariantMap version{{QStringLiteral("version"), QStringLiteral("2.1")}};
    const Case cases[] = {
        {"no properties, no defaults",
         {},
         [] { Analytics::track(AnalyticsEvent::appLaunched); },
         event(QStringLiteral("app_launched"), std::nullopt)},
        {"an empty map, no defaults",
         {},
         [] { Analytics::track(QStringLiteral("x"), QVariantMap{}); },
         event(QStringLiteral("x"), std::nullopt)},
        {"an empty named map",
         {},
         [] { Analytics::track(AnalyticsEvent::routeChanged, Analytics::EventProperties{}); },
         event(QStringLiteral("route_changed"), std::nullopt)},
        {"defaults only", version, [] { Analytics::track(QStringLiteral("playlist_created")); },
         event(QStringLiteral("playlist_created"), version)},
        {"the event's value wins", version,
         [] {
             // Both sides have "version": the default is the text "2.1", the event brings the
             // number 3, and only the 3 may arrive.
             Analytics::track(QStringLiteral("x"), QVariantMap{{QStringLiteral("version"), 3}});
         },
         event(QStringLiteral("x"), QVariantMap{{QStringLiteral("version"), 3}})},
        {"trackPage", version, [] { Analytics::trackPage(QStringLiteral("discover")); },
         event(QStringLiteral("page_viewed"),
               QVariantMap{{QStringLiteral("page"), QStringLiteral("discover")},
                           {QStringLiteral("version"), QStringLiteral("2.1")}})},
        {"trackScreen",
         {},
         [] { Analytics::trackScreen(QStringLiteral("Settings")); },
         event(QStringLiteral("screen_viewed"),
               QVariantMap{{QStringLiteral("screen"), QStringLiteral("Settings")}})},
        {"the application's own property names",
         {},
         [] {
             // The map is keyed by the enumeration, and analyticsName() supplies the
             // "playlist_size" expected below.
             Analytics::track(AnalyticsEvent::pageViewed,
                              std::map<PlaylistProperty, QVariant>{{PlaylistProperty::playlistSize, 4}});
         },
         event(QStringLiteral("page_viewed"), QVariantMap{{QStringLiteral("playlist_size"), 4}})},
    };
    for (const Case& testCase : cases) {
        Analytics::defaultEventProperties() = testCase.defaults;
        testCase.send();
        // calls().last() needs a list that is not empty. Neighbouring cases expect different
        // calls, so a case that sends nothing fails instead of matching the call before it.
        ASSERT_FALSE(calls().isEmpty());
        EXPECT_EQ(calls().last(), testCase.expected) << testCase.name;
    }
}

TEST_F(AnalyticsTest, ConfigureTagsEachNewClientWithTheAppIdOrUnknown)
{
    const QList<Call> first = calls();
    // Exactly one call: the app id recorded by the configure() in the fixture's constructor.
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0],
              (Call{Kind::userProperties,
                    {},
                    QVariantMap{{QStringLiteral("app_id"), QStringLiteral("com.norvane.VistrelWallpaper")}},
                    std::nullopt}));
    AnalyticsClient* earlier = Analytics::shared();
    Analytics::configure({}, suite_, std::nullopt);
    EXPECT_NE(Analytics::shared(), earlier);
    // The whole list is compared: the new client starts with an empty one, so it holds just its
    // own tag.
    EXPECT_EQ(calls(), (QList<Call>{{Kind::userProperties,
                                     {},
                                     QVariantMap{{QStringLiteral("app_id"), QStringLiteral("unknown")}},
                                     std::nullopt}}));
    // An empty app id is still an app id: only std::nullopt becomes "unknown".
    Analytics::configure({}, suite_, QString());
    EXPECT_EQ(calls()[0].properties, (QVariantMap{{QStringLiteral("app_id"), QString()}}));
}

TEST_F(AnalyticsTest, UserIdentifierAndPropertiesReachTheClient)
{
    Analytics::setUserIdentifier(QStringLiteral("_abc"));
    Analytics::applyUserProperties({{QStringLiteral("plan"), QStringLiteral("free")}});
    Analytics::setUserIdentifier(std::nullopt);
    const QList<Call> all = calls();
    // Index 0 is the app id from the fixture, so the three calls made here are at 1 to 3.
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[1], (Call{Kind::userId, {}, std::nullopt, QStringLiteral("_abc")}));
    EXPECT_EQ(all[2], (Call{Kind::userProperties,
                            {},
                            QVariantMap{{QStringLiteral("plan"), QStringLiteral("free")}},
                            std::nullopt}));
    // Removing the user reaches the client as a call of its own, with no identifier in it.
    EXPECT_EQ(all[3], (Call{Kind::userId, {}, std::nullopt, std::nullopt}));
}

// Opting out comes before configure() here, so the new client's list must stay empty, without even
// the app id that configure() otherwise records.
TEST_F(AnalyticsTest, OptOutBeforeTheStartSendsNothingNotEvenTheAppId)
{
    suite_.set(Analytics::optOut(), true);
    Analytics::configure({}, suite_, QStringLiteral("id"));
    Analytics::setUserIdentifier(QStringLiteral("_abc"));
    Analytics::track(AnalyticsEvent::appLaunched);
    Analytics::trackPage(QStringLiteral("discover"));
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(AnalyticsTest, OptOutDuringARunDropsTheQueueAndUserAndOptingInAgainResumes)
{
    Analytics::setUserIdentifier(QStringLiteral("_abc"));
    suite_.set(Analytics::optOut(), true);
    Analytics::track(AnalyticsEvent::appLaunched);
    // The app id, the user and the discard make three. The event tracked while opted out is not
    // among them.
    EXPECT_EQ(calls().size(), 3);
    EXPECT_EQ(calls().last().kind, Kind::discard);
    suite_.set(Analytics::optOut(), false);
    Analytics::track(AnalyticsEvent::appLaunched);
    const QList<Call> all = calls();
    // Opting in again adds two calls: user properties at index 3, then the event at 4. The earlier
    // user identifier is not sent again.
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[3].kind, Kind::userProperties);
    EXPECT_EQ(all[4], event(QStringLiteral("app_launched"), std::nullopt));
}

TEST_F(AnalyticsTest, TheRecordFileHoldsOneJsonLinePerCallAndIsPrivate)
{
    // An empty factory removes the fixture's one, so configure() below makes the client by the
    // built-in rules and takes the record path from the environment.
    Analytics::setClientFactory({});
    const QString file = path(QStringLiteral("calls.jsonl"));
    environment_.set("VISTREL_ANALYTICS_RECORD", QFile::encodeName(file));
    Analytics::configure({}, suite_, QStringLiteral("id"));
    Analytics::track(QStringLiteral("x"), QVariantMap{});
    Analytics::trackPage(QStringLiteral("discover"));
    QFile recorded(file);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // QJsonObject keeps its keys sorted, so the text can be compared byte for byte. The null for
    // "x" shows that the empty map was dropped before the client saw it, since jsonLine() would
    // write {} for one.
    EXPECT_EQ(
        recorded.readAll(),
        QByteArray(
            "{\"call\":\"userProperties\",\"properties\":{\"app_id\":\"id\"}}\n"
            "{\"call\":\"event\",\"eventType\":\"x\",\"properties\":null}\n"
            "{\"call\":\"event\",\"eventType\":\"page_viewed\",\"properties\":{\"page\":\"discover\"}}\n"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
    // The mask leaves the permission bits and drops the file type: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(AnalyticsTest, OnlyAKeyOf32HexDigitsAndAServerMakeANetworkClient)
{
    struct Case {
        const char* key;
        const char* url;
        bool sends;
    };
    // One valid pair, with digits in both cases, and then one fault at a time: 31 digits, a "g" as
    // the last of 32, no server, no key.
    const Case cases[] = {{"0123456789abcdef0123456789ABCDEF", "https://analytics.example.org/batch", true},
                          {"0123456789abcdef0123456789abcde", "https://analytics.example.org/batch", false},
                          {"0123456789abcdef0123456789abcdeg", "https://analytics.example.org/batch", false},
                          {"0123456789abcdef0123456789abcdef", "", false},
                          {"", "https://analytics.example.org/batch", false}};
    for (const Case& testCase : cases) {
        environment_.set("VISTREL_ANALYTICS_API_KEY", testCase.key);
        environment_.set("VISTREL_ANALYTICS_URL", testCase.url);
        const AnalyticsConfiguration configuration =
            AnalyticsConfiguration::fromBuild(QStringLiteral("test"));
        EXPECT_EQ(configuration.canSend(), testCase.sends) << testCase.key << " " << testCase.url;
        // The cast gives null for anything but the null client, so this is true exactly when a
        // client that does something was made.
        EXPECT_EQ(dynamic_cast<NullAnalyticsClient*>(Analytics::makeClient(configuration).get()) == nullptr,
                  testCase.sends);
    }
}
