#include "FileChecksum.h"
#include "Fixtures.h"
#include "IdentifierError.h"
#include "Library.h"
#include "LibraryError.h"
#include "ServicesTest.h"
#include "VideoEncryption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class LibraryTest : public ServicesTest {
protected:
    LibraryTest() : library_(dataStore(), &alerts_) {}

    // A stored vistrel whose Assets file is the fixture video, scrambled when the version says so.
    Vistrel* vistrelWithAsset(const QString& id, const std::optional<QString>& appVersion,
                              bool withChecksum = true)
    {
        const QString video = Fixtures::path(QStringLiteral("h264-720p.mp4"));
        checksum_ = *FileChecksum::sha256(video);
        const QString asset = library_.assetURL(id);
        QFile::copy(video, asset);
        if (VideoEncryption::isScrambled(appVersion.value_or(QString()))) {
            VideoEncryption::encryptFile(asset, checksum_);
        }
        Vistrel* vistrel = dataStore().context().insert<Vistrel>();
        vistrel->setIdentifier(id);
        vistrel->setAppVersion(appVersion);
        if (withChecksum) {
            vistrel->setChecksum(checksum_);
        }
        return vistrel;
    }

    QStringList cacheFiles() const
    {
        return QDir(library_.cacheDirectory()).entryList(QDir::Files | QDir::Hidden);
    }

    Library library_;
    QString checksum_;
};

TEST_F(LibraryTest, makesItsFoldersUnderTheDataRoot)
{
    EXPECT_EQ(library_.thumbnailsUrl(), root() + QStringLiteral("/Library/Thumbnails"));
    EXPECT_EQ(library_.assetsUrl(), root() + QStringLiteral("/Library/Assets"));
    EXPECT_EQ(library_.cacheDirectory(), root() + QStringLiteral("/Library/.cache"));
    for (const QString& folder :
         {library_.thumbnailsUrl(), library_.assetsUrl(), library_.cacheDirectory()}) {
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    EXPECT_TRUE(alerts_.errors.isEmpty());
}

TEST_F(LibraryTest, thumbnailNamesFallBackToOlderFormats)
{
    const struct {
        QStringList present;
        QString thumbnail;
        QString large;
    } cases[] = {
        {{}, QStringLiteral("v.heic"), QStringLiteral("v-large.heic")},
        {{QStringLiteral("v.jpg")}, QStringLiteral("v.jpg"), QStringLiteral("v-large.heic")},
        {{QStringLiteral("v.jpg"), QStringLiteral("v.heic")},
         QStringLiteral("v.heic"),
         QStringLiteral("v-large.heic")},
        {{QStringLiteral("v_large.jpg")}, QStringLiteral("v.heic"), QStringLiteral("v_large.jpg")},
        {{QStringLiteral("v_large.jpg"), QStringLiteral("v_large.heic")},
         QStringLiteral("v.heic"),
         QStringLiteral("v_large.heic")},
        {{QStringLiteral("v_large.heic"), QStringLiteral("v-large.heic")},
         QStringLiteral("v.heic"),
         QStringLiteral("v-large.heic")},
    };
    for (const auto& c : cases) {
        QDir(library_.thumbnailsUrl()).removeRecursively();
        QDir().mkpath(library_.thumbnailsUrl());
        for (const QString& name : c.present) {
            writeFile(QStringLiteral("data/Library/Thumbnails/") + name, "x");
        }
        EXPECT_EQ(QFileInfo(library_.thumbnailURL(QStringLiteral("v"))).fileName(), c.thumbnail)
            << c.present.join(',').toStdString();
        EXPECT_EQ(QFileInfo(library_.largeThumbnailURL(QStringLiteral("v"))).fileName(), c.large)
            << c.present.join(',').toStdString();
    }
    EXPECT_THROW(library_.thumbnailURL(QStringLiteral("../x")), IdentifierError);
    EXPECT_THROW(library_.assetURL(QStringLiteral("/abs")), IdentifierError);
}

TEST_F(LibraryTest, preparesPlayableCopiesByTheScrambledFormatRule)
{
    const struct {
        const char* version;
        bool scrambled;
    } cases[] = {{"3", true}, {"3.0", true}, {"2", false}, {"1.0", false}, {nullptr, false}};
    int n = 0;
    for (const auto& c : cases) {
        const QString id = QStringLiteral("vistrel-%1").arg(n++);
        const std::optional<QString> version =
            c.version ? std::optional<QString>(QString::fromLatin1(c.version)) : std::nullopt;
        Vistrel* vistrel = vistrelWithAsset(id, version);
        library_.prepare(*vistrel);
        const QString copy = library_.cachedAssetURL(*vistrel);
        EXPECT_EQ(FileChecksum::sha256(copy), checksum_)
            << (c.version ? c.version : "none") << ": the plain video";
        EXPECT_EQ(contents(copy) == contents(library_.assetURL(id)), !c.scrambled)
            << (c.version ? c.version : "none");
    }
    EXPECT_EQ(cacheFiles().size(), 5) << "no temporary file is left";
    EXPECT_EQ(logLines(QStringLiteral("Decrypting vistrel vistrel-0 to cache")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("Copying legacy vistrel vistrel-2 to cache")).size(), 1);
}

TEST_F(LibraryTest, preparingKeepsACurrentCopyAndRemakesAStaleOne)
{
    Vistrel* vistrel = vistrelWithAsset(QStringLiteral("v"), QStringLiteral("3"));
    library_.prepare(*vistrel);
    library_.prepare(*vistrel);
    EXPECT_EQ(logLines(QStringLiteral("Vistrel v already prepared in cache")).size(), 1);

    writeFile(QStringLiteral("data/Library/.cache/v.mov"), "truncated");
    library_.prepare(*vistrel);
    EXPECT_EQ(FileChecksum::sha256(library_.cachedAssetURL(*vistrel)), checksum_);
    EXPECT_EQ(logLines(QStringLiteral("Decrypting vistrel v to cache")).size(), 2);
}

TEST_F(LibraryTest, aPreparationWritesUnderATemporaryNameBesideTheCopy)
{
    Vistrel* vistrel = vistrelWithAsset(QStringLiteral("v"), QStringLiteral("1"));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(library_.cacheDirectory()).constData(),
                                  IN_CREATE | IN_MOVED_TO),
              0);
    library_.prepare(*vistrel);
    QStringList named; // every name that came into the folder, in order
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (!named.contains(QString::fromUtf8(event->name))) {
                named.append(QString::fromUtf8(event->name));
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    const QStringList temporaries = named.filter(QStringLiteral("_temp_"));
    ASSERT_EQ(temporaries.size(), 1) << named.join(',').toStdString();
    static const QRegularExpression temporary(
        QStringLiteral("^v_temp_[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.mov$"));
    EXPECT_TRUE(temporary.match(temporaries.first()).hasMatch()) << temporaries.first().toStdString();
    EXPECT_EQ(named.last(), QStringLiteral("v.mov")) << "renamed into place last";
    EXPECT_EQ(cacheFiles(), QStringList{QStringLiteral("v.mov")});
}

TEST_F(LibraryTest, aVistrelWithoutIdentifierGetsOneWhenItsCopyIsNamed)
{
    Vistrel* vistrel = dataStore().context().insert<Vistrel>();
    vistrel->setIdentifier(std::nullopt);
    const QString url = library_.cachedAssetURL(*vistrel);
    ASSERT_TRUE(vistrel->identifier().has_value());
    EXPECT_FALSE(QUuid::fromString(*vistrel->identifier()).isNull()) << vistrel->identifier()->toStdString();
    EXPECT_EQ(url, QDir(library_.cacheDirectory()).filePath(*vistrel->identifier() + QStringLiteral(".mov")));
}

TEST_F(LibraryTest, aFailedPreparationLeavesNothingInTheCache)
{
    Vistrel* noChecksum = vistrelWithAsset(QStringLiteral("a"), QStringLiteral("3"), false);
    try {
        library_.prepare(*noChecksum);
        FAIL();
    } catch (const LibraryError& error) {
        EXPECT_EQ(error.localizedDescription(),
                  QStringLiteral("Vistrel is missing checksum required for decryption"));
    }
    Vistrel* missing = dataStore().context().insert<Vistrel>();
    missing->setIdentifier(QStringLiteral("b"));
    missing->setAppVersion(QStringLiteral("1"));
    EXPECT_THROW(library_.prepare(*missing), Error);
    missing->setAppVersion(QStringLiteral("3"));
    missing->setChecksum(QStringLiteral("00"));
    EXPECT_THROW(library_.prepare(*missing), Error);
    Vistrel* wrongChecksum = vistrelWithAsset(QStringLiteral("c"), QStringLiteral("3"));
    wrongChecksum->setChecksum(QString(64, QLatin1Char('0')));
    EXPECT_THROW(library_.prepare(*wrongChecksum), Error);
    EXPECT_TRUE(cacheFiles().isEmpty()) << cacheFiles().join(',').toStdString();
}

TEST_F(LibraryTest, playlistItemsPointAtTheAssetsFile)
{
    Vistrel* vistrel = dataStore().context().insert<Vistrel>();
    vistrel->setIdentifier(QStringLiteral("v"));
    dataStore().context().save();
    const std::optional<PlaylistItem> item = library_.playlistItem(QStringLiteral("v"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->url.toLocalFile(), library_.assetURL(QStringLiteral("v")));
    EXPECT_EQ(item->appVersion, QStringLiteral("1.0"));
    EXPECT_FALSE(item->duration.has_value());
    EXPECT_EQ(item->title, QString());

    EXPECT_FALSE(library_.playlistItem(QStringLiteral("nope")).has_value());
    EXPECT_EQ(logLines(QStringLiteral("Unable to get Vistrel with id nope")).size(), 1);
}

} // namespace
