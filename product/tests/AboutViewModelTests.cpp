#include "AboutViewModel.h"
#include "TemporaryFolderTest.h"

#include <QDate>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class AboutViewModelTest : public TemporaryFolderTest {
protected:
    // A bundle "Test.app" whose Info.plist holds `entries`.
    QString makeBundle(const QByteArray& entries)
    {
        writeFile(QStringLiteral("Test.app/Contents/Info.plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
                      "</dict></plist>");
        makeFolder(QStringLiteral("Test.app/Contents/Resources"));
        return path(QStringLiteral("Test.app"));
    }
};

TEST_F(AboutViewModelTest, NameFallsBackToUnknownAndTheVersionNeedsBothParts)
{
    const struct {
        const char* entries;
        const char* name;
        const char* version;
    } cases[] = {
        {"<key>CFBundleName</key><string>Vistrel</string><key>CFBundleShortVersionString</key><string>1.2</"
         "string>"
         "<key>CFBundleVersion</key><string>7</string>",
         "Vistrel", "Version 1.2 (7)"},
        {"<key>CFBundleName</key><string>Vistrel</string><key>CFBundleShortVersionString</key><string>1.2</"
         "string>",
         "Vistrel", ""},
        {"<key>CFBundleVersion</key><string>7</string>", "Unknown", ""},
        {"<key>CFBundleName</key><integer>3</integer><key>CFBundleShortVersionString</key><string>1.2</"
         "string>"
         "<key>CFBundleVersion</key><integer>7</integer>",
         "Unknown", ""},
    };
    for (const auto& c : cases) {
        AboutViewModel model;
        model.setBundlePath(makeBundle(c.entries));
        EXPECT_EQ(model.applicationName(), QString::fromUtf8(c.name)) << c.entries;
        EXPECT_EQ(model.versionText(), QString::fromUtf8(c.version)) << c.entries;
    }
    // No Info.plist at all.
    AboutViewModel bare;
    bare.setBundlePath(makeFolder(QStringLiteral("Bare.app")));
    EXPECT_EQ(bare.applicationName(), QStringLiteral("Unknown"));
    EXPECT_EQ(bare.versionText(), QString());
}

TEST_F(AboutViewModelTest, ResourcesAreFoundOnlyWhenPresentAndTheAcknowledgementsOnlyOnceTheViewAppears)
{
    AboutViewModel model;
    model.setBundlePath(makeBundle({}));
    EXPECT_TRUE(model.iconSource().isEmpty());
    model.appear();
    EXPECT_TRUE(model.acknowledgementsUrl().isEmpty()) << "no resource, no button";

    QImage icon(8, 8, QImage::Format_RGB32);
    icon.fill(Qt::red);
    ASSERT_TRUE(icon.save(path(QStringLiteral("Test.app/Contents/Resources/AppIcon.png"))));
    const QString acknowledgements =
        writeFile(QStringLiteral("Test.app/Contents/Resources/Acknowledgements.md"), "# Thanks\n");
    EXPECT_EQ(model.iconSource(),
              QUrl::fromLocalFile(path(QStringLiteral("Test.app/Contents/Resources/AppIcon.png"))));
    EXPECT_TRUE(model.acknowledgementsUrl().isEmpty()) << "looked up when the view comes on screen";
    QSignalSpy changed(&model, &AboutViewModel::acknowledgementsUrlChanged);
    model.appear();
    EXPECT_EQ(model.acknowledgementsUrl(), QUrl::fromLocalFile(acknowledgements));
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(AboutViewModelTest, TheRightsNoticeNamesTheCurrentYear)
{
    const AboutViewModel model;
    EXPECT_TRUE(model.rightsNotice().contains(QString::number(QDate::currentDate().year())))
        << model.rightsNotice().toStdString();
}

} // namespace
