#include "DeepLink.h"
#include "SimpleError.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QString described(const DeepLink& link)
{
    return QString::fromUtf8(QJsonDocument(link.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace

TEST(DeepLink, LinksAndRoutesBecomeActions)
{
    struct Case {
        const char* url;
        const char* json;
    };
    const Case cases[] = {
        {"vistrel://library", R"({"action":"activate"})"},
        {"vistrel://route/settings",
         R"({"action":"navigate","route":{"id":"settings","name":"settings","title":"Settings"}})"},
        {"vistrel://route/browseCategory:anime",
         R"({"action":"push","route":{"id":"browseCategory:anime","name":"browse_category","title":"Anime"}})"},
        {"vistrel://route/search:neon%20city",
         R"({"action":"push","route":{"id":"search:neon city","name":"search","title":"neon city"}})"},
        {"vistrel://route/vistrelDetail:V-1", R"({"action":"fetchVistrel","payload":"V-1"})"},
        {"vistrel://route/userProfile:_abc",
         R"({"action":"push","route":{"id":"profile:_abc","name":"user_profile","title":"User Profile"}})"},
        {"vistrel://route/playlistDetail:0f8fad5b-d9cb-469f-a165-70867728950e",
         R"({"action":"push","route":{"id":"playlistDetail:0F8FAD5B-D9CB-469F-A165-70867728950E",)"
         R"("name":"playlist_detail","title":"Playlist"}})"},
        {"vistrel://detail/category/anime", R"({"action":"showDetail","payload":"/category/anime"})"},
        {"vistrel://detail/browse?category=anime&sort=mostRecent",
         R"({"action":"showDetail","payload":"/browse?category=anime&sort=mostRecent"})"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.url);
        EXPECT_EQ(described(DeepLink::fromUrl(QString::fromUtf8(entry.url))), QString::fromUtf8(entry.json));
    }
    EXPECT_EQ(DeepLink::fromRoute(QStringLiteral("editor")).route->id(), QStringLiteral("editor"));
}

TEST(DeepLink, ACategoryRouteNamesOneCategoryByItsLowerCaseRawValue)
{
    const struct {
        const char* route;
        const char* opened;
        const char* refusal;
    } cases[] = {
        {"browseCategory:nature", nullptr, "Unknown category: nature"},
        {"browseCategory:Anime", nullptr, "Unknown category: Anime"},
        {"browseCategory:ANIMALS", nullptr, "Unknown category: ANIMALS"},
        {"browseCategory: anime", nullptr, "Unknown category:  anime"},
        {"browseCategory:", nullptr, "Unknown route: browseCategory:"},
        {"browseCategory:anime", "browseCategory:anime", nullptr},
        {"browseCategory:movies-tv", "browseCategory:movies-tv", nullptr},
        {"browseCategory:sci-fi", "browseCategory:sci-fi", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        try {
            const DeepLink link = DeepLink::fromRoute(QString::fromUtf8(c.route));
            ASSERT_NE(c.opened, nullptr) << "accepted";
            EXPECT_EQ(link.action, DeepLink::Action::push);
            EXPECT_EQ(link.route->id(), QString::fromUtf8(c.opened));
        } catch (const SimpleError& error) {
            ASSERT_NE(c.refusal, nullptr) << error.localizedDescription().toStdString();
            EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(c.refusal));
        }
    }
}

TEST(DeepLink, BadLinksAndRoutesAreRefusedWithOneLine)
{
    for (const char* url :
         {"https://example.com/route/library", "vistrel://route/", "vistrel://route/Library",
          "vistrel://route/vistrelDetail:../etc", "vistrel://route/userProfile:.hidden",
          "vistrel://route/browseCategory:a%2Fb", "vistrel://route/playlistDetail:nope",
          "vistrel://route/search:", "vistrel://route/unknown:x", "vistrel://detail/", "vistrel://elsewhere",
          "vistrel://library/more"}) {
        SCOPED_TRACE(url);
        try {
            DeepLink::fromUrl(QString::fromUtf8(url));
            ADD_FAILURE() << "accepted";
        } catch (const SimpleError& error) {
            EXPECT_FALSE(error.localizedDescription().isEmpty());
            EXPECT_FALSE(error.localizedDescription().contains(QLatin1Char('\n')));
        }
    }
}
