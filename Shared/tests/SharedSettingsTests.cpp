#include "AppLogger.h"
#include "PropertyList.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <cmath>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

class SharedSettingsTest : public TemporaryFolderTest {
protected:
    SharedSettingsTest()
    {
        Preferences::setProblemHandler([](const QString& message) { AppLogger::warning(message); });
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_ << entry.line; });
        SharedSettings::registerDefaults(suite_);
    }
    ~SharedSettingsTest() override
    {
        AppLogger::setSink({});
        Preferences::setProblemHandler({});
    }

    QString file() const
    {
        return path(QStringLiteral("home/.config/vistrel/HT4NR8PWB3.group.com.norvane.Vistrel.plist"));
    }
    QVariantMap stored() const { return PropertyList::readFile(file()).toMap(); }

    static PlaylistItem item(const QString& id)
    {
        return {id,
                "Title " + id,
                QUrl("file:///library/" + id + ".mov"),
                QUrl("file:///library/" + id + ".jpg"),
                VistrelType::video,
                QStringLiteral("2.0"),
                std::nullopt,
                std::nullopt};
    }

    Preferences suite_{SharedSettings::suiteName()};
    QStringList lines_;
};

TEST_F(SharedSettingsTest, AFreshSuiteReadsTheRegisteredDefaults)
{
    const struct {
        const Preferences::Key<bool>& key;
        const char* name;
        bool value;
    } booleans[] = {
        {SharedSettings::autoSetWallpaper(), "autoSetWallpaper", true},
        {SharedSettings::enableAerialCreation(), "enableAerialCreation", true},
        {SharedSettings::forceLegacyAerials(), "forceLegacyAerials", false},
        {SharedSettings::debugWallpaper(), "debugWallpaper", false},
        {SharedSettings::daemonConnected(), "daemonConnected", false},
        {SharedSettings::enableBetaFeatures(), "enableBetaFeatures", false},
    };
    for (const auto& b : booleans) {
        EXPECT_EQ(b.key.name, QString::fromLatin1(b.name));
        EXPECT_EQ(suite_.get(b.key), b.value) << b.name;
        // Registered, so a plain read of the suite sees it too.
        EXPECT_EQ(suite_.value(b.key.name), QVariant(b.value)) << b.name;
    }
    EXPECT_EQ(suite_.get(SharedSettings::playerConfiguration()), PlayerConfiguration());
    EXPECT_TRUE(suite_.get(SharedSettings::playlists()).playlists.isEmpty());
    EXPECT_EQ(suite_.get(SharedSettings::clientInfo()), std::nullopt);
    EXPECT_EQ(suite_.get(SharedSettings::error()), std::nullopt);
    // Not registered: nothing to read without a write.
    EXPECT_FALSE(suite_.value(QStringLiteral("clientInfo")).isValid());
    EXPECT_FALSE(suite_.value(QStringLiteral("error")).isValid());
    EXPECT_FALSE(QFile::exists(file()));

    // The registered configuration is the dictionary of the default.
    const QVariantMap registered = suite_.value(QStringLiteral("playerConfiguration")).toMap();
    EXPECT_EQ(registered.value(QStringLiteral("version")), QVariant(qint64(8)));
    EXPECT_EQ(registered.value(QStringLiteral("mode")).toMap().keys(), QStringList{"mirrored"});
}

TEST_F(SharedSettingsTest, RemovingAnAbsentErrorChangesNothing)
{
    suite_.set(SharedSettings::error(), std::nullopt);
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(SharedSettingsTest, PlaylistsAreStoredAsDictionariesAndReadBackInOrder)
{
    Playlist first(QStringLiteral("First"), {item("a"), item("b")});
    first.createdAt = QDateTime(QDate(2024, 5, 1), QTime(10, 30, 15, 250), Qt::UTC);
    first.artworkURL = QUrl(QStringLiteral("https://example.com/art.png"));
    Playlist second(QStringLiteral("Second"), {item("c")});
    second.isFavorite = true;
    const PlaylistsStore store{{first, second}};
    suite_.set(SharedSettings::playlists(), store);

    EXPECT_EQ(Preferences(SharedSettings::suiteName()).get(SharedSettings::playlists()), store);

    const QVariantList playlists =
        stored().value(QStringLiteral("playlists")).toMap().value("playlists").toList();
    ASSERT_EQ(playlists.size(), 2);
    const QVariantMap coded = playlists[0].toMap();
    // Seconds since 2001-01-01, upper-case UUID, URLs as their text.
    EXPECT_DOUBLE_EQ(coded.value(QStringLiteral("createdAt")).toDouble(), 736252215.25);
    EXPECT_EQ(coded.value(QStringLiteral("id")).toString(),
              first.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(coded.value(QStringLiteral("artworkURL")),
              QVariant(QStringLiteral("https://example.com/art.png")));
    EXPECT_EQ(coded.value(QStringLiteral("isFavorite")), QVariant(false));
}

TEST_F(SharedSettingsTest, OnePlaylistThatDoesNotDecodeCostsOnlyItself)
{
    const PlaylistsStore store{{Playlist(QStringLiteral("Kept"), {item("a")})}};
    QVariantMap value = DictionaryBridge<PlaylistsStore>::serialize(store).toMap();
    QVariantList playlists = value.value(QStringLiteral("playlists")).toList();
    playlists.prepend(QVariantMap{{"name", "no id"}});
    value.insert(QStringLiteral("playlists"), playlists);
    suite_.setValue(QStringLiteral("playlists"), value);

    EXPECT_EQ(suite_.get(SharedSettings::playlists()), store);
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_THAT(lines_[0].toStdString(), HasSubstr("left out playlist playlists[0]"));
    // A store without its key reads as the default.
    suite_.setValue(QStringLiteral("playlists"), QVariantMap{{"lists", QVariantList()}});
    EXPECT_TRUE(suite_.get(SharedSettings::playlists()).playlists.isEmpty());
}

TEST_F(SharedSettingsTest, AConfigurationThatDoesNotDecodeReadsAsTheDefaultAndIsKept)
{
    suite_.setValue(QStringLiteral("playerConfiguration"), QStringLiteral("playing"));
    EXPECT_EQ(suite_.get(SharedSettings::playerConfiguration()), PlayerConfiguration());
    EXPECT_EQ(stored().value(QStringLiteral("playerConfiguration")), QVariant(QStringLiteral("playing")));
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_THAT(
        lines_[0].toStdString(),
        HasSubstr("Stored value of \"playerConfiguration\" in HT4NR8PWB3.group.com.norvane.Vistrel does not "
                  "decode: the stored value is not a dictionary; kept a copy at "));
    EXPECT_TRUE(QFile::exists(
        path(QStringLiteral("home/.config/vistrel/"
                            "HT4NR8PWB3.group.com.norvane.Vistrel.playerConfiguration.r1.undecoded.plist"))));
}

TEST_F(SharedSettingsTest, AConfigurationWithANonFiniteNumberIsRefusedAndTheStoredOneStays)
{
    PlayerConfiguration configuration;
    configuration.mirrored.items = {item("a")};
    suite_.set(SharedSettings::playerConfiguration(), configuration);

    PlayerConfiguration broken = configuration;
    broken.mirrored.playbackMode = PlaybackMode::duration(INFINITY);
    EXPECT_EQ(suite_.set(SharedSettings::playerConfiguration(), broken), Preferences::WriteResult::refused);
    EXPECT_EQ(suite_.get(SharedSettings::playerConfiguration()), configuration);
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_THAT(lines_[0].toStdString(), HasSubstr("mirrored.playbackMode.value is not a finite number"));
}

TEST_F(SharedSettingsTest, ClientInfoIsSortedJsonTextWithoutMissingFields)
{
    suite_.set(SharedSettings::clientInfo(), BundleInfo{QStringLiteral("com.norvane.VistrelWallpaper"),
                                                        QStringLiteral("1.0"), std::nullopt});
    EXPECT_EQ(stored().value(QStringLiteral("clientInfo")),
              QVariant(QStringLiteral(R"({"id":"com.norvane.VistrelWallpaper","version":"1.0"})")));
    const std::optional<BundleInfo> info = suite_.get(SharedSettings::clientInfo());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->build, std::nullopt);
    EXPECT_EQ(info->version, QStringLiteral("1.0"));

    suite_.setValue(QStringLiteral("clientInfo"), QStringLiteral("{not json"));
    EXPECT_EQ(suite_.get(SharedSettings::clientInfo()), std::nullopt);
}

TEST_F(SharedSettingsTest, PlistutilReadsTheSuiteFile)
{
    PlayerConfiguration configuration;
    configuration.mode = DisplayMode::individual;
    configuration.individual.insert(
        QUuid::fromString(QStringLiteral("abcdef01-2345-6789-abcd-ef0123456789")),
        PlayerQueue{{item("a")}, 0, std::nullopt, PlaybackMode::loops(2), false, false});
    suite_.set(SharedSettings::playerConfiguration(), configuration);

    QProcess plistutil;
    plistutil.start(QStringLiteral("plistutil"), {"-i", file(), "-f", "xml"});
    ASSERT_TRUE(plistutil.waitForFinished(30000));
    ASSERT_EQ(plistutil.exitCode(), 0) << plistutil.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(plistutil.readAllStandardOutput());
    for (const char* expected :
         {"<key>playerConfiguration</key>", "<key>ABCDEF01-2345-6789-ABCD-EF0123456789</key>",
          "<key>individual</key>", "<string>loops</string>", "<integer>8</integer>"}) {
        EXPECT_THAT(text.toStdString(), HasSubstr(expected));
    }
}

} // namespace
