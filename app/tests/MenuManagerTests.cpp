#include "AppLogger.h"
#include "MenuManager.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"
#include "ViewMenuActions.h"

#include <gtest/gtest.h>

namespace {

QStringList texts(const QVariantMap& menu)
{
    QStringList texts;
    for (const QVariant& item : menu.value(QStringLiteral("items")).toList()) {
        const QVariantMap entry = item.toMap();
        texts << (entry.value(QStringLiteral("separator")).toBool()
                      ? QStringLiteral("-")
                      : entry.value(QStringLiteral("text")).toString());
    }
    return texts;
}

QString shortcutOf(const MenuManager& menus, const QString& action)
{
    for (const QVariant& shortcut : menus.shortcuts()) {
        if (shortcut.toMap().value(QStringLiteral("action")).toString() == action) {
            return shortcut.toMap().value(QStringLiteral("sequence")).toString();
        }
    }
    return {};
}

class ViewMenuActionsTest : public TemporaryFolderTest {};

} // namespace

TEST(MenuManager, BuildsTheMenusInOrderWithTheirItemsAndShortcuts)
{
    MenuManager menus;
    menus.build(QStringLiteral("Vistrel"), true);
    QStringList titles;
    for (const QVariant& menu : menus.menus()) {
        titles << menu.toMap().value(QStringLiteral("title")).toString();
    }
    EXPECT_EQ(titles, (QStringList{"Vistrel", "File", "Edit", "View", "Window", "Help"}));
    EXPECT_EQ(texts(menus.menus().at(0).toMap()), (QStringList{"About Vistrel", "-", "Check for Updates...",
                                                               "-", "Hide Vistrel", "-", "Quit Vistrel"}));
    EXPECT_EQ(texts(menus.menus().at(2).toMap()),
              (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
    EXPECT_EQ(texts(menus.menus().at(3).toMap()), QStringList{"Refresh"});
    EXPECT_EQ(texts(menus.menus().at(4).toMap()),
              (QStringList{"Close", "Minimize", "Zoom", "-", "Enter Full Screen"}));
    EXPECT_EQ(texts(menus.menus().at(5).toMap()),
              (QStringList{"Visit Website", "Report a Problem", "-", "Extra Debug Logging"}));
    const QVariantMap debugLogging = menus.menus().at(5).toMap().value("items").toList().at(3).toMap();
    EXPECT_TRUE(debugLogging.value(QStringLiteral("checked")).toBool());

    EXPECT_EQ(shortcutOf(menus, QStringLiteral("createNewVistrel")), QStringLiteral("Ctrl+N"));
    EXPECT_EQ(shortcutOf(menus, QStringLiteral("redo")), QStringLiteral("Shift+Ctrl+Z"));
    EXPECT_EQ(shortcutOf(menus, QStringLiteral("hideOtherApplications")), QString());
    EXPECT_EQ(shortcutOf(menus, QStringLiteral("toggleFullScreen")), QStringLiteral("F11"));
    EXPECT_EQ(shortcutOf(menus, QStringLiteral("refresh")), QStringLiteral("Ctrl+R"));
    EXPECT_EQ(shortcutOf(menus, QStringLiteral("performZoom")), QString());
}

TEST(MenuManager, TriggerRunsTheRegisteredHandlerOnly)
{
    MenuManager menus;
    menus.build(QStringLiteral("App"), false);
    int created = 0;
    menus.setHandler(QStringLiteral("createNewVistrel"), [&] { ++created; });
    EXPECT_TRUE(menus.trigger(QStringLiteral("createNewVistrel")));
    EXPECT_FALSE(menus.trigger(QStringLiteral("hideOtherApplications")));
    EXPECT_EQ(created, 1);
}

TEST_F(ViewMenuActionsTest, TogglesWriteTheNegationOfTheSharedSettings)
{
    QStringList lines;
    AppLogger::setSink([&](const AppLogger::Entry& entry) { lines << entry.line; });
    Preferences suite(SharedSettings::suiteName());
    SharedSettings::registerDefaults(suite);
    EXPECT_FALSE(ViewMenuActions::toggleAerialCreation(suite));
    EXPECT_TRUE(ViewMenuActions::toggleForceLegacyAerials(suite));
    EXPECT_TRUE(ViewMenuActions::toggleAerialCreation(suite));
    AppLogger::setSink({});
    EXPECT_TRUE(suite.get(SharedSettings::enableAerialCreation()));
    EXPECT_TRUE(suite.get(SharedSettings::forceLegacyAerials()));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Aerial creation disabled")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Force legacy aerials enabled")));
}
