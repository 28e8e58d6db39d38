#include "AppLogger.h"
#include "AppSettings.h"
#include "PropertyList.h"
#include "TemporaryFolderTest.h"

#include <gmock/gmock.h>

namespace {

class AppSettingsTest : public TemporaryFolderTest {
protected:
    AppSettingsTest()
    {
        Preferences::setProblemHandler([this](const QString& message) { problems_ << message; });
    }
    ~AppSettingsTest() override { Preferences::setProblemHandler({}); }

    QString file() const { return path(QStringLiteral("home/.config/vistrel/com.norvane.Vistrel.plist")); }
    QVariantMap stored() const { return PropertyList::readFile(file()).toMap(); }
    // Writes the stored forms straight into the domain's file, as another program would.
    void storeRaw(const QVariantMap& values) const
    {
        makeFolder(QStringLiteral("home/.config/vistrel"));
        PropertyList::writeFile(file(), values, PropertyList::Format::xml);
    }
    // A fresh object of the domain, with the defaults registered, reading what the file holds now.
    std::unique_ptr<Preferences> open() const
    {
        auto preferences = std::make_unique<Preferences>(AppSettings::domainName());
        AppSettings::registerDefaults(*preferences);
        return preferences;
    }

    QStringList problems_;
};

} // namespace

TEST_F(AppSettingsTest, AFreshAccountReadsTheDefaultsAndRegistersTheirStoredForms)
{
    const auto preferences = open();
    EXPECT_EQ(preferences->get(AppSettings::blockedTags()), QSet<QString>{QStringLiteral("anime girl")});
    EXPECT_FALSE(preferences->get(AppSettings::enableTagBlocking()));
    EXPECT_EQ(preferences->get(AppSettings::browseSortOption()), BrowseSortOption::mostRecent);
    EXPECT_EQ(preferences->get(AppSettings::librarySelectedSection()), LibrarySection::all);
    EXPECT_EQ(preferences->get(AppSettings::lastWindowFrame()), std::nullopt);
    EXPECT_TRUE(preferences->get(AppSettings::showSidebar()));

    EXPECT_EQ(preferences->value(QStringLiteral("browseSortOption")).toString(),
              QStringLiteral("\"Most Recent\""));
    EXPECT_EQ(preferences->value(QStringLiteral("blockedTags")).toList(),
              QVariantList{QStringLiteral("anime girl")});
    EXPECT_EQ(preferences->value(QStringLiteral("librarySelectedSection")).toString(), QStringLiteral("All"));
    EXPECT_EQ(preferences->value(QStringLiteral("onboardingCompleted")).toLongLong(), 0);
    EXPECT_EQ(preferences->value(QStringLiteral("interests")).toList(), QVariantList{});
    EXPECT_FALSE(preferences->value(QStringLiteral("lastWindowFrame")).isValid());
}

TEST_F(AppSettingsTest, ValuesAreStoredInTheirExactForms)
{
    const auto preferences = open();
    preferences->set(AppSettings::lastWindowFrame(), QRectF(10, 20, 800, 600));
    preferences->set(AppSettings::browseSortOption(), BrowseSortOption::popularThisWeek);
    preferences->set(AppSettings::interests(), {VistrelInterest::scifi, VistrelInterest::nature});
    preferences->set(AppSettings::librarySelectedSection(), LibrarySection::favorites);
    preferences->set(AppSettings::librarySelectedItemIdsBySection(),
                     {{QStringLiteral("All"), QStringLiteral("v1")}});
    preferences->set(AppSettings::browseSelectedColors(), {FilterColor::teal});
    preferences->set(AppSettings::browseSelectedMotionLevels(), {MotionLevel::static_});

    const QVariantMap file = stored();
    EXPECT_EQ(file.value(QStringLiteral("lastWindowFrame")).toString(),
              QStringLiteral("[[10,20],[800,600]]"));
    EXPECT_EQ(file.value(QStringLiteral("browseSortOption")).toString(),
              QStringLiteral("\"Most Popular (This Week)\""));
    EXPECT_THAT(file.value(QStringLiteral("interests")).toStringList(),
                ::testing::UnorderedElementsAre(QStringLiteral("sci-fi"), QStringLiteral("nature")));
    EXPECT_EQ(file.value(QStringLiteral("librarySelectedSection")).toString(), QStringLiteral("Favorites"));
    EXPECT_EQ(file.value(QStringLiteral("librarySelectedItemIdsBySection")).toMap(),
              (QVariantMap{{QStringLiteral("All"), QStringLiteral("v1")}}));
    EXPECT_EQ(file.value(QStringLiteral("browseSelectedColors")).toStringList(),
              QStringList{QStringLiteral("teal")});
    EXPECT_EQ(file.value(QStringLiteral("browseSelectedMotionLevels")).toStringList(),
              QStringList{QStringLiteral("static")});

    EXPECT_EQ(open()->get(AppSettings::lastWindowFrame()), QRectF(10, 20, 800, 600));
    EXPECT_EQ(open()->get(AppSettings::browseSortOption()), BrowseSortOption::popularThisWeek);

    preferences->set(AppSettings::lastWindowFrame(), std::nullopt);
    EXPECT_FALSE(stored().contains(QStringLiteral("lastWindowFrame")));
}

TEST_F(AppSettingsTest, StoredValuesThatDoNotDecodeReadAsDefaultsAndStayStored)
{
    storeRaw({{QStringLiteral("browseSortOption"), QStringLiteral("Most Popular (All Time)")},
              {QStringLiteral("lastWindowFrame"), QStringLiteral("[[10,20],[800]]")},
              {QStringLiteral("interests"), QVariantList{QStringLiteral("sci-fi"), QStringLiteral("nature"),
                                                         QStringLiteral("scifi"), QStringLiteral("sci-fi")}},
              {QStringLiteral("librarySelectedSection"), QStringLiteral("all")},
              {QStringLiteral("onboardingCompleted"), QStringLiteral("3")},
              {QStringLiteral("blockedTags"), QVariantList{QStringLiteral("gore"), QStringLiteral("gore")}}});
    const auto preferences = open();

    EXPECT_EQ(preferences->get(AppSettings::browseSortOption()), BrowseSortOption::mostRecent);
    EXPECT_EQ(preferences->get(AppSettings::lastWindowFrame()), std::nullopt);
    EXPECT_EQ(preferences->get(AppSettings::interests()),
              (std::set<VistrelInterest>{VistrelInterest::scifi, VistrelInterest::nature}));
    EXPECT_EQ(preferences->get(AppSettings::librarySelectedSection()), LibrarySection::all);
    EXPECT_EQ(preferences->get(AppSettings::onboardingCompleted()), 0);
    EXPECT_EQ(preferences->get(AppSettings::blockedTags()), QSet<QString>{QStringLiteral("gore")});

    EXPECT_EQ(stored().value(QStringLiteral("browseSortOption")).toString(),
              QStringLiteral("Most Popular (All Time)"));
    EXPECT_EQ(stored().value(QStringLiteral("lastWindowFrame")).toString(),
              QStringLiteral("[[10,20],[800]]"));
    EXPECT_FALSE(problems_.isEmpty());
}
