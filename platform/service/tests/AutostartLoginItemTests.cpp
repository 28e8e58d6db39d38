/*
 * Drives an AutostartLoginItem against a home folder inside the test's temporary folder and
 * compares its status with the desktop entry on disk. One test lets the item write the entry
 * itself; the other plants entries to see how their switches are read.
 */
#include "AutostartLoginItem.h"
#include "TemporaryFolderTest.h"

#include "AwaitTask.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using AutostartLoginItemTests = TemporaryFolderTest;

TEST_F(AutostartLoginItemTests, RegisteringWritesTheEntryAndUnregisteringRemovesIt)
{
    AutostartLoginItem item("com.example.Agent", "Agent", "/opt/My \"Apps\"/$Agent");
    EXPECT_EQ(item.entryPath(), path("home/.config/autostart/com.example.Agent.desktop"));
    EXPECT_EQ(item.status(), ServiceStatus::notRegistered);

    awaitTask(item.registerService());
    EXPECT_EQ(item.status(), ServiceStatus::enabled);
    QFile entry(item.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // Reserved characters of the Exec key escaped, then the backslashes of the string value doubled.
    EXPECT_TRUE(entry.readAll().contains("Exec=\"/opt/My \\\\\"Apps\\\\\"/\\\\$Agent\"\n"));

    awaitTask(item.unregister());
    EXPECT_FALSE(QFileInfo::exists(item.entryPath()));
    EXPECT_EQ(item.status(), ServiceStatus::notRegistered);
    // No entry is left at this point; the test passes only if a repeated unregister does not
    // throw.
    awaitTask(item.unregister());
}

TEST_F(AutostartLoginItemTests, AnEntryTheUserHidOrSwitchedOffIsNotRegistered)
{
    AutostartLoginItem item("com.example.Agent", "Agent", "/opt/agent");
    // Either line alone must switch the entry off, so each round overwrites the file with just one
    // of them.
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        writeFile("home/.config/autostart/com.example.Agent.desktop",
                  QByteArray("[Desktop Entry]\nType=Application\nExec=/opt/agent\n") + line + "\n");
        EXPECT_EQ(item.status(), ServiceStatus::notRegistered) << line;
    }
}
