/*
 * Tests version order, the reading of signed feeds, the check of archive member names and the
 * check for write access. The feed fixture builds feeds as JSON text: verified() signs them with
 * the key it is given but checks them against key_, so passing another key yields a wrongly signed
 * feed. The write access test works on real folders and, when run as root, changes the effective
 * user for a moment.
 */
#include "Ed25519.h"
#include "UpdateError.h"
#include "UpdateFeed.h"
#include "UpdateInstaller.h"
#include "VersionComparator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(VersionComparatorTests, DigitRunsCompareByValue)
{
    struct Case {
        const char* left;
        const char* right;
        int order;
    };
    // "1.02" equals "1.2" because leading zeros do not count, and "1.0b2" comes before "1.0b10"
    // because digit runs after letters count by value too. The last pair has 20 and 21 digits,
    // more than a 64-bit integer holds.
    const Case cases[] = {{"1.10", "1.9", 1},   {"2.0", "2.0", 0},
                          {"2.0", "2.0.1", -1}, {"10", "9", 1},
                          {"1.02", "1.2", 0},   {"1.0b2", "1.0b10", -1},
                          {"1.0a", "1.0b", -1}, {"", "0", -1},
                          {"300", "250", 1},    {"99999999999999999999", "100000000000000000000", -1}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string(entry.left) + " vs " + entry.right);
        // Expects exactly -1, 0 or 1. The second comparison swaps the sides, so an order that
        // holds in one direction only fails as well.
        EXPECT_EQ(
            VersionComparator::compare(QString::fromLatin1(entry.left), QString::fromLatin1(entry.right)),
            entry.order);
        EXPECT_EQ(
            VersionComparator::compare(QString::fromLatin1(entry.right), QString::fromLatin1(entry.left)),
            -entry.order);
    }
    EXPECT_TRUE(VersionComparator::isNewer("2.0", "300", "2.0", "250"));
    // The higher build, 300 against 200, does not make up for the lower version.
    EXPECT_FALSE(VersionComparator::isNewer("2.0", "300", "2.1", "200"));
    EXPECT_FALSE(VersionComparator::isNewer("2.0", "250", "2.0", "250"));
}

class UpdateFeedTests : public ::testing::Test {
protected:
    QByteArray item(const QString& version, const QString& build,
                    const QString& url = "https://example.org/u.tar.xz")
    {
        // Has the length of a SHA-256 digest but belongs to no archive, since these tests only
        // read the feed.
        const QByteArray digest(32, 'd');
        return QJsonDocument(
                   QJsonObject{{"version", version},
                               {"build", build},
                               {"url", url},
                               {"length", 10},
                               {"sha256", QString::fromLatin1(digest.toHex())},
                               {"signature", QString::fromLatin1(Ed25519::sign(key_, digest).toBase64())}})
            .toJson(QJsonDocument::Compact);
    }
    QByteArray feed(const QList<QByteArray>& items) { return "{\"items\":[" + items.join(',') + "]}"; }
    QList<UpdateItem> verified(const QByteArray& bytes, const QByteArray& signingKey)
    {
        // The signature covers the exact bytes of the feed, so it must be made from the same array
        // that is passed on.
        return UpdateFeed::verifiedItems(bytes, Ed25519::sign(signingKey, bytes).toBase64(),
                                         Ed25519::publicKey(key_), QUrl("https://example.org/feed.json"));
    }

    // googletest creates the fixture anew for each test, so each test has its own key.
    QByteArray key_ = Ed25519::generatePrivateKey();
};

TEST_F(UpdateFeedTests, OnlyAFeedSignedByTheBuildsKeyReads)
{
    const QByteArray bytes = feed({item("2.1", "300"), item("2.2", "310"), item("1.9", "400")});
    EXPECT_EQ(verified(bytes, key_).size(), 3);
    EXPECT_THROW(verified(bytes, Ed25519::generatePrivateKey()), UpdateError);
    QByteArray flipped = bytes;
    // Signed before the flip, so the signature fits the original bytes only. Byte 10 is the
    // opening brace of the first item.
    const QByteArray signature = Ed25519::sign(key_, bytes).toBase64();
    flipped[10] = flipped[10] ^ 0x01;
    EXPECT_THROW(UpdateFeed::verifiedItems(flipped, signature, Ed25519::publicKey(key_), QUrl()),
                 UpdateError);
    EXPECT_THROW(UpdateFeed::verifiedItems(bytes, "not base64!", Ed25519::publicKey(key_), QUrl()),
                 UpdateError);
    // Plain http is refused for a remote host but accepted for the loopback address in the next
    // check.
    EXPECT_THROW(verified(feed({item("2.1", "300", "http://example.org/u.tar.xz")}), key_), UpdateError);
    EXPECT_EQ(verified(feed({item("2.1", "300", "http://127.0.0.1:9/u.tar.xz")}), key_).size(), 1);
    // The signature is right here; the item is refused because it holds nothing but a version.
    EXPECT_THROW(verified("{\"items\":[{\"version\":\"2\"}]}", key_), UpdateError);
}

TEST_F(UpdateFeedTests, TheNewestNewerItemIsFound)
{
    const QList<UpdateItem> items =
        verified(feed({item("2.1", "300"), item("2.2", "310"), item("1.9", "400")}), key_);
    // 2.2 wins over 2.1, and 1.9 does not count despite its higher build of 400.
    EXPECT_EQ(UpdateFeed::newestNewerThan(items, "2.0", "250")->version, QStringLiteral("2.2"));
    EXPECT_FALSE(UpdateFeed::newestNewerThan(items, "2.2", "310"));
    EXPECT_FALSE(UpdateFeed::newestNewerThan(items, "3.0", "1"));
    // With equal versions the higher build, 310 against 309, counts as newer.
    EXPECT_EQ(UpdateFeed::newestNewerThan(items, "2.2", "309")->build, QStringLiteral("310"));
}

TEST(UpdateInstallerTests, MembersMustStayInsideTheBundle)
{
    const QString bundle = QStringLiteral("Vistrel.app");
    EXPECT_TRUE(
        UpdateInstaller::membersStayInside({"Vistrel.app/", "Vistrel.app/Contents/Info.plist"}, bundle));
    // An empty listing is refused too, as it holds no bundle.
    EXPECT_FALSE(UpdateInstaller::membersStayInside({}, bundle));
    EXPECT_FALSE(UpdateInstaller::membersStayInside({"Vistrel.app/", "../x"}, bundle));
    EXPECT_FALSE(UpdateInstaller::membersStayInside({"/x"}, bundle));
    EXPECT_FALSE(UpdateInstaller::membersStayInside({"Vistrel.app/../../x"}, bundle));
    // Begins with the bundle's name, but no slash follows it.
    EXPECT_FALSE(UpdateInstaller::membersStayInside({"Vistrel.appx/y"}, bundle));
    // Would unpack to the right place, yet is refused: the name must begin with the bundle itself.
    EXPECT_FALSE(UpdateInstaller::membersStayInside({"./Vistrel.app/y"}, bundle));
}

// Root may write anywhere, so the check runs with the effective identity of an ordinary user.
TEST(UpdateInstallerTests, ABundleInAFolderTheUserCannotWriteIsNotInstallable)
{
    // QTemporaryDir lets only its owner in. The chmod below opens the folder, so that the other
    // user can reach what is inside.
    QTemporaryDir root(QDir::tempPath() + "/update-rights-XXXXXX");
    ASSERT_TRUE(root.isValid());
    ::chmod(root.path().toLocal8Bit().constData(), 0755);
    for (const char* folder : {"writable/Vistrel.app", "locked/Vistrel.app"}) {
        ASSERT_TRUE(QDir().mkpath(root.filePath(folder)));
    }
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    // "locked" itself is left out. Its bundle belongs to the user, so a refusal there comes from
    // the parent folder alone.
    for (const char* folder : {"writable", "writable/Vistrel.app", "locked/Vistrel.app"}) {
        ASSERT_EQ(::chown(root.filePath(folder).toLocal8Bit().constData(), user, user),
                  ::geteuid() == 0 ? 0 : -1)
            << "chown " << folder;
    }
    ::chmod(root.filePath("locked").toLocal8Bit().constData(), 0555);
    // Changes only the effective user and keeps 0 as the saved one, without which the process
    // could not become root again.
    const bool switched = ::geteuid() == 0 && ::setresuid(-1, user, 0) == 0;
    // Both answers are taken before switching back and judged afterwards, so a failed expectation
    // cannot leave the process with the other identity.
    const bool writable = UpdateInstaller(root.filePath("writable/Vistrel.app")).canInstall();
    const bool locked = UpdateInstaller(root.filePath("locked/Vistrel.app")).canInstall();
    if (switched) {
        ASSERT_EQ(::setresuid(-1, 0, -1), 0);
    }
    EXPECT_TRUE(writable);
    EXPECT_FALSE(locked);
    ::chmod(root.filePath("locked").toLocal8Bit().constData(), 0755);
}

} // namespace
