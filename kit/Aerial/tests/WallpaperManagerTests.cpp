#include "AerialFileSystem.h"
#include "AerialTestSupport.h"
#include "AppLogger.h"
#include "PropertyList.h"
#include "PropertyListError.h"
#include "TemporaryFolderTest.h"
#include "WallpaperManager.h"

#include <gtest/gtest.h>

namespace {

class WallpaperManagerTest : public TemporaryFolderTest {
protected:
    WallpaperManager make(int version)
    {
        AerialEnvironment environment;
        environment.systemRoot = path(QStringLiteral("system"));
        environment.systemMajorVersion = version;
        environment.clock = &clock_;
        environment.processes = &processes_;
        WallpaperManager manager(environment);
        QDir().mkpath(QFileInfo(manager.storePath()).absolutePath());
        return manager;
    }

    QVariantMap store(const WallpaperManager& manager) const
    {
        return PropertyList::fromData(readBytes(manager.storePath())).toMap();
    }

    static QString assetOf(const QVariant& entry)
    {
        const QVariantMap map = entry.toMap();
        const QString record =
            map.contains(QStringLiteral("Linked")) ? QStringLiteral("Linked") : QStringLiteral("Desktop");
        const QVariantList choices = map.value(record)
                                         .toMap()
                                         .value(QStringLiteral("Content"))
                                         .toMap()
                                         .value(QStringLiteral("Choices"))
                                         .toList();
        if (choices.isEmpty()) {
            return {};
        }
        const QVariantMap choice = choices.first().toMap();
        if (choice.value(QStringLiteral("Provider")).toString() !=
            QLatin1String("com.apple.wallpaper.choice.aerials")) {
            return QStringLiteral("provider:") + choice.value(QStringLiteral("Provider")).toString();
        }
        return PropertyList::fromData(choice.value(QStringLiteral("Configuration")).toByteArray())
            .toMap()
            .value(QStringLiteral("assetID"))
            .toString();
    }

    ManualClock clock_;
    FakeSystemProcesses processes_;
};

QVariantMap usersDesktop()
{
    const QVariantMap choice{{QStringLiteral("Provider"), QStringLiteral("com.apple.wallpaper.choice.image")},
                             {QStringLiteral("Files"), QVariantList{}},
                             {QStringLiteral("Configuration"), QByteArray("x")}};
    return {{QStringLiteral("Type"), QStringLiteral("desktop")},
            {QStringLiteral("Desktop"),
             QVariantMap{{QStringLiteral("Content"),
                          QVariantMap{{QStringLiteral("Choices"), QVariantList{choice}}}}}}};
}

} // namespace

TEST_F(WallpaperManagerTest, PerDisplayWritesOverExistingStores)
{
    const QVariantMap mine = usersDesktop();
    const QString d1 = QStringLiteral("D1"), d2 = QStringLiteral("D2"), other = QStringLiteral("D9");
    QVariantMap managedSpace, otherSpace, bareSpace, displaysBefore, spaces, spacesStore;
    managedSpace.insert(QStringLiteral("Displays"), QVariantMap{{d1, mine}, {other, mine}});
    otherSpace.insert(QStringLiteral("Displays"), QVariantMap{{other, mine}});
    bareSpace.insert(QStringLiteral("Default"), mine);
    spaces.insert(QStringLiteral("s-managed"), managedSpace);
    spaces.insert(QStringLiteral("s-other"), otherSpace);
    spaces.insert(QStringLiteral("s-bare"), bareSpace);
    displaysBefore.insert(other, mine);
    spacesStore.insert(QStringLiteral("Spaces"), spaces);
    spacesStore.insert(QStringLiteral("Displays"), displaysBefore);
    const struct {
        const char* name;
        int version;
        std::optional<QVariant> existing;
        QMap<QString, QString> selection;
        QString allSpaces; // asset id, "$null", "default" or "provider:…"
        QStringList spacesKept;
    } cases[] = {
        {"no store, one aerial, 27", 27, std::nullopt, {{d1, "A"}, {d2, "A"}}, "A", {}},
        {"no store, two aerials, 27", 27, std::nullopt, {{d1, "A"}, {d2, "B"}}, "$null", {}},
        {"user's desktop survives two aerials",
         27,
         QVariantMap{{"AllSpacesAndDisplays", mine}},
         {{d1, "A"}, {d2, "B"}},
         "provider:com.apple.wallpaper.choice.image",
         {}},
        {"an aerial entry gives way to the default desktop",
         27,
         QVariantMap{{"AllSpacesAndDisplays",
                      WallpaperManager(AerialEnvironment{QString(), 27}).aerialEntry("Z", {})}},
         {{d1, "A"}, {d2, "B"}},
         "provider:default",
         {}},
        {"linked before 27", 26, QVariantMap{{"AllSpacesAndDisplays", mine}}, {{d1, "A"}}, "$null", {}},
        {"spaces", 26, spacesStore, {{d1, "A"}}, "$null", {"s-managed"}},
        {"array root is treated as empty", 27, QVariantList{1, 2}, {{d1, "A"}}, "A", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path(QStringLiteral("system"))).removeRecursively();
        WallpaperManager manager = make(c.version);
        if (c.existing) {
            writeBytes(manager.storePath(), PropertyList::toData(*c.existing, PropertyList::Format::binary));
        }
        manager.setWallpapersForDisplays(c.selection);
        const QVariantMap root = store(manager);
        const QVariant all = root.value(QStringLiteral("AllSpacesAndDisplays"));
        const QString allText = all.typeId() == QMetaType::QString ? all.toString() : assetOf(all);
        EXPECT_EQ(allText, c.allSpaces);
        const QVariantMap displays = root.value(QStringLiteral("Displays")).toMap();
        for (auto it = c.selection.cbegin(); it != c.selection.cend(); ++it) {
            EXPECT_EQ(assetOf(displays.value(it.key())), it.value());
            const QString type = displays.value(it.key()).toMap().value(QStringLiteral("Type")).toString();
            EXPECT_EQ(type, c.version >= 27 ? QStringLiteral("individual") : QStringLiteral("linked"));
        }
        EXPECT_EQ(root.value(QStringLiteral("Spaces")).toMap().keys(), c.spacesKept);
        if (QByteArray(c.name) == "spaces") {
            EXPECT_EQ(displays.value(other), mine); // a display outside the map keeps its entry
            const QVariantMap space =
                root.value(QStringLiteral("Spaces")).toMap().value(QStringLiteral("s-managed")).toMap();
            EXPECT_EQ(assetOf(space.value(QStringLiteral("Default"))), QStringLiteral("A"));
            EXPECT_EQ(space.value(QStringLiteral("Displays")).toMap().value(other), mine);
        }
        const QVariantMap entry = displays.value(d1).toMap();
        const QVariantMap record =
            entry.value(c.version >= 27 ? QStringLiteral("Desktop") : QStringLiteral("Linked")).toMap();
        EXPECT_EQ(record.value(QStringLiteral("LastSet")).toDateTime(), clock_.now());
    }
}

TEST_F(WallpaperManagerTest, APerDisplayWriteReportsWhatTheStoreNowHolds)
{
    WallpaperManager manager = make(27);
    QStringList lines;
    AppLogger::setSink([&](const AppLogger::Entry& entry) { lines.append(entry.line); });
    manager.setWallpapersForDisplays({{QStringLiteral("D1"), QStringLiteral("A")}});
    AppLogger::setSink({});
    const auto indexOf = [&](const QString& start) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(start)) {
                return i;
            }
        }
        return qsizetype(-1);
    };
    const qsizetype summary = indexOf(QStringLiteral("Wallpaper plist summary after display write: "));
    const qsizetype match =
        indexOf(QStringLiteral("Immediate wallpaper plist match after display write: true"));
    const qsizetype done = indexOf(QStringLiteral("Successfully set wallpapers for 1 displays"));
    ASSERT_GE(summary, 0) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[summary].contains(QLatin1String("D1=A"))) << lines[summary].toStdString();
    EXPECT_LT(summary, match);
    EXPECT_LT(match, done);
}

TEST_F(WallpaperManagerTest, CorruptStoreStopsTheWriterAndStaysAsItWas)
{
    WallpaperManager manager = make(27);
    writeBytes(manager.storePath(), "bplist00\x01garbage");
    EXPECT_THROW(manager.setWallpapersForDisplays({{QStringLiteral("D1"), QStringLiteral("A")}}),
                 PropertyListError);
    EXPECT_EQ(readBytes(manager.storePath()), QByteArray("bplist00\x01garbage"));
}

TEST_F(WallpaperManagerTest, MissingStoreFolderFailsTheWrite)
{
    WallpaperManager manager = make(27);
    QDir(QFileInfo(manager.storePath()).absolutePath()).removeRecursively();
    EXPECT_THROW(manager.resetToDefaults(), Error);
}

TEST_F(WallpaperManagerTest, AllDisplaysAndResetGiveBackTheUsersChoice)
{
    WallpaperManager manager = make(27);
    const QByteArray users = PropertyList::toData(
        QVariantMap{{QStringLiteral("AllSpacesAndDisplays"), usersDesktop()}}, PropertyList::Format::binary);
    writeBytes(manager.storePath(), users);
    manager.setWallpaperForAllSpacesAndDisplays(QStringLiteral("A"));
    QVariantMap root = store(manager);
    EXPECT_EQ(assetOf(root.value(QStringLiteral("AllSpacesAndDisplays"))), QStringLiteral("A"));
    EXPECT_EQ(assetOf(root.value(QStringLiteral("SystemDefault"))), QStringLiteral("A"));
    manager.setWallpapersForDisplays({{QStringLiteral("D1"), QStringLiteral("B")}});
    EXPECT_EQ(readBytes(manager.userChoicePath()), users); // kept once, before the first write

    manager.resetToDefaults();
    EXPECT_EQ(readBytes(manager.storePath()), users);
    EXPECT_FALSE(QFile::exists(manager.userChoicePath()));
    manager.resetToDefaults(); // nothing kept any more: the empty default store
    EXPECT_EQ(store(manager), WallpaperManager::emptyDefaultRoot());
}

TEST_F(WallpaperManagerTest, ChoiceConfigurationAndAgentRestart)
{
    EXPECT_EQ(PropertyList::fromData(WallpaperManager::aerialChoice(QStringLiteral("A"))
                                         .toMap()
                                         .value(QStringLiteral("Configuration"))
                                         .toByteArray()),
              QVariant(QVariantMap{{QStringLiteral("assetID"), QStringLiteral("A")}}));
    WallpaperManager manager = make(27);
    QStringList lines;
    AppLogger::setSink([&](const AppLogger::Entry& entry) { lines.append(entry.line); });
    manager.restartWallpaperAgent();
    processes_.running[QStringLiteral("WallpaperAgent")] = {5};
    manager.restartWallpaperAgent();
    AppLogger::setSink({});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QLatin1String("WallpaperAgent was not running"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QLatin1String("Successfully killed WallpaperAgent (status: 0)")));
}
