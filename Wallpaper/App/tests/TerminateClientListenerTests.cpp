/*
 * The test lays out small application bundles in a temporary folder and asks
 * TerminateClientListener whether each executable is the main application. Only a bundle whose
 * Info.plist has the expected identifier and names that very executable may match, wherever the
 * bundle lies.
 */
#include "TemporaryFolderTest.h"
#include "TerminateClientListener.h"

#include <gtest/gtest.h>

namespace {

// The executable name is fixed and only the identifier varies, so a bundle can differ from the
// main one in one respect at a time.
QByteArray mainInfoPlist(const QString& identifier)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleExecutable</key><string>Vistrel</string>
<key>CFBundleIdentifier</key><string>%1</string>
</dict></plist>)")
        .arg(identifier)
        .toUtf8();
}

using TerminateClientListenerTest = TemporaryFolderTest;

} // namespace

TEST_F(TerminateClientListenerTest, TheMainApplicationIsKnownByItsBundleWhereverItLies)
{
    const QByteArray main = mainInfoPlist(QStringLiteral("com.norvane.Vistrel"));
    const QString executable =
        writeFile(QStringLiteral("Elsewhere/Vistrel.app/Contents/MacOS/Vistrel"), "#!/bin/sh\n");
    writeFile(QStringLiteral("Elsewhere/Vistrel.app/Contents/Info.plist"), main);
    writeFile(QStringLiteral("Other.app/Contents/MacOS/Vistrel"), "#!/bin/sh\n");
    writeFile(QStringLiteral("Other.app/Contents/Info.plist"),
              mainInfoPlist(QStringLiteral("com.norvane.Other")));
    writeFile(QStringLiteral("Helper.app/Contents/MacOS/Helper"), "#!/bin/sh\n");
    // These are the same plist bytes as the main bundle's, so only the executable's file name can
    // rule this one out.
    writeFile(QStringLiteral("Helper.app/Contents/Info.plist"), main);
    writeFile(QStringLiteral("Loose/Vistrel"), "#!/bin/sh\n");
    const struct {
        QString executable;
        bool trusted;
    } cases[] = {
        {executable, true},
        // Another identifier.
        {path(QStringLiteral("Other.app/Contents/MacOS/Vistrel")), false},
        // The main application's identifier, but not the executable its bundle names.
        {path(QStringLiteral("Helper.app/Contents/MacOS/Helper")), false},
        // Outside a bundle.
        {path(QStringLiteral("Loose/Vistrel")), false},
    };
    for (const auto& c : cases) {
        // The path is printed on failure because the cases have no names.
        EXPECT_EQ(TerminateClientListener::isMainApplication(c.executable), c.trusted)
            << c.executable.toStdString();
    }
}
