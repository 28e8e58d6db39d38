#include "BundleReader.h"
#include "TemporaryFolderTest.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class BundleReaderTest : public TemporaryFolderTest {
protected:
    QByteArray plist(const QByteArray& padding = {}) const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.norvane.Stand</string>"
               "<key>CFBundleName</key><string>Stand</string>" +
               padding + "</dict></plist>\n";
    }
};

} // namespace

TEST(BundleReader, BundlePathOnlyForExecutablesInsideContentsMacOS)
{
    struct Case {
        QString executable;
        std::optional<QString> bundle;
    };
    for (const Case& c : {
             Case{QStringLiteral("/opt/A.app/Contents/MacOS/A"), QStringLiteral("/opt/A.app")},
             Case{QStringLiteral("/opt/A.app/Contents/MacOS/B.app/Contents/MacOS/B"),
                  QStringLiteral("/opt/A.app/Contents/MacOS/B.app")},
             Case{QStringLiteral("/opt/A.app/Contents/MacOS/sub/A"), std::nullopt},
             Case{QStringLiteral("/opt/A.app/Contents/MacOS/"), std::nullopt},
             Case{QStringLiteral("/usr/bin/sleep"), std::nullopt},
             Case{QString(), std::nullopt},
         }) {
        EXPECT_EQ(BundleReader::bundlePath(c.executable), c.bundle) << c.executable.toStdString();
    }
}

TEST_F(BundleReaderTest, ReadsOnlySmallRegularInfoFiles)
{
    writeFile(QStringLiteral("Plain.app/Contents/Info.plist"), plist());
    EXPECT_EQ(BundleReader::bundleIdentifier(path(QStringLiteral("Plain.app"))),
              QStringLiteral("com.norvane.Stand"));
    EXPECT_EQ(BundleReader::info(path(QStringLiteral("Plain.app")))->id, QStringLiteral("com.norvane.Stand"));
    EXPECT_EQ(BundleReader::bundleName(path(QStringLiteral("Plain.app"))), QStringLiteral("Stand"));

    // A link could point anywhere, a large file would be read whole: both are refused.
    makeFolder(QStringLiteral("Linked.app/Contents"));
    QFile::link(path(QStringLiteral("Plain.app/Contents/Info.plist")),
                path(QStringLiteral("Linked.app/Contents/Info.plist")));
    writeFile(
        QStringLiteral("Large.app/Contents/Info.plist"),
        plist("<key>Padding</key><string>" + QByteArray(BundleReader::maximumInfoSize, 'x') + "</string>"));
    for (const QString& bundle : {QStringLiteral("Linked.app"), QStringLiteral("Large.app"),
                                  QStringLiteral("Missing.app"), QString()}) {
        EXPECT_EQ(BundleReader::bundleIdentifier(path(bundle)), std::nullopt) << bundle.toStdString();
        EXPECT_EQ(BundleReader::info(bundle.isEmpty() ? QString() : path(bundle)), std::nullopt);
        EXPECT_EQ(BundleReader::bundleName(bundle.isEmpty() ? QString() : path(bundle)), std::nullopt);
    }
}
