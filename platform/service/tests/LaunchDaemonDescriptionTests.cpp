/*
 * Builds small application bundles on disk and checks how a launch daemon description is found
 * from an executable's path, which error each unfit bundle gives, and whether the generated
 * systemd unit is accepted by systemd's own checker. The bundles come from makeBundle, which
 * varies only the folder name and the services, and failureOf turns an expected exception into a
 * code that can be compared. The path rule for the outermost bundle is tested on plain strings,
 * without files.
 */
#include "LaunchDaemonDescription.h"
#include "PropertyList.h"
#include "ServiceError.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class LaunchDaemonDescriptionTests : public TemporaryFolderTest {
protected:
    // A bundle with an executable "Contents/MacOS/daemon" and one launch daemon list for it.
    QString makeBundle(const QString& name, const QVariantMap& machServices)
    {
        const QString bundle = makeFolder(name);
        const QString program = writeFile(name + "/Contents/MacOS/daemon", "#!/bin/sh\n");
        // Without the execute bit systemd-analyze would reject the unit for a reason the test is
        // not about.
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        makeFolder(name + "/Contents/Library/LaunchDaemons");
        // BundleProgram is relative to the bundle folder, and it is what ties the list to the
        // executable: a program it does not name gets launchDaemonMissing.
        PropertyList::writeFile(bundle + "/Contents/Library/LaunchDaemons/com.example.Daemon.plist",
                                QVariantMap{{"Label", "com.example.Daemon"},
                                            {"BundleProgram", "Contents/MacOS/daemon"},
                                            {"MachServices", machServices}},
                                PropertyList::Format::xml);
        return bundle;
    }

    // Runs the body and hands back the code of the ServiceError it throws; other exception types
    // pass through. If nothing is thrown, ADD_FAILURE marks the test failed but lets it go on, so
    // the code returned after it only satisfies the return type.
    ServiceError::Code failureOf(const std::function<void()>& body)
    {
        try {
            body();
        } catch (const ServiceError& error) {
            return error.errorCode();
        }
        ADD_FAILURE() << "no error";
        return ServiceError::Code::commandFailed;
    }
};

} // namespace

TEST(LaunchDaemonBundleTests, TheOutermostBundleHoldsTheDaemonAndTheNestedAgent)
{
    // An empty bundle means that none was found. The second path holds two bundles and must give
    // the outer one; the third lacks the Contents folder, and the fourth has a bundle folder with
    // nothing before ".app".
    const struct {
        const char* path;
        const char* bundle;
    } cases[] = {
        {"/opt/Vistrel.app/Contents/MacOS/VistrelDaemon", "/opt/Vistrel.app"},
        {"/opt/Vistrel.app/Contents/Resources/VistrelWallpaper.app/Contents/MacOS/VistrelWallpaper",
         "/opt/Vistrel.app"},
        {"/opt/Vistrel.app/MacOS/VistrelDaemon", ""},
        {"/opt/.app/Contents/MacOS/x", ""},
        {"/usr/bin/VistrelDaemon", ""},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(LaunchDaemonDescription::outermostBundle(item.path), QString(item.bundle)) << item.path;
    }
}

TEST_F(LaunchDaemonDescriptionTests, FindsTheListThatNamesTheExecutableAndItsOneService)
{
    const QString bundle = makeBundle("Host.app", {{"com.example.Daemon", true}});
    const auto description = LaunchDaemonDescription::forExecutable(bundle + "/Contents/MacOS/daemon");
    EXPECT_EQ(description.label(), "com.example.Daemon");
    EXPECT_EQ(description.bundlePath(), bundle);
    EXPECT_EQ(description.machServiceName(), "com.example.Daemon");
}

TEST_F(LaunchDaemonDescriptionTests, FailsOutsideABundleForAnotherProgramAndWithoutExactlyOneService)
{
    // Zero and two services stand on either side of the single one that machServiceName accepts.
    const QString none = makeBundle("None.app", {});
    const QString two = makeBundle("Two.app", {{"a", true}, {"b", true}});
    const QString other = makeBundle("Other.app", {{"a", true}});
    // This program lies inside a bundle, but the bundle's list names "daemon", so the lookup must
    // fail with a missing list rather than with notInBundle.
    writeFile("Other.app/Contents/MacOS/helper", "x");
    const QString loose = writeFile("loose/daemon", "x");

    EXPECT_EQ(failureOf([&] { LaunchDaemonDescription::forExecutable(loose); }),
              ServiceError::Code::notInBundle);
    EXPECT_EQ(failureOf([&] { LaunchDaemonDescription::forExecutable(other + "/Contents/MacOS/helper"); }),
              ServiceError::Code::launchDaemonMissing);
    EXPECT_EQ(failureOf([&] {
                  LaunchDaemonDescription::forExecutable(none + "/Contents/MacOS/daemon").machServiceName();
              }),
              ServiceError::Code::machServiceCount);
    EXPECT_EQ(failureOf([&] {
                  LaunchDaemonDescription::forExecutable(two + "/Contents/MacOS/daemon").machServiceName();
              }),
              ServiceError::Code::machServiceCount);
}

TEST_F(LaunchDaemonDescriptionTests, TheGeneratedUnitRunsTheProgramEvenFromAnOddlyNamedFolder)
{
    // Spaces, "%" and "$" mean something to systemd; the unit must still name this very program,
    // which systemd-analyze checks exists and is executable.
    const QString bundle = makeBundle("Odd 100% $HOME.app", {{"com.example.Daemon", true}});
    // Quotes and backslashes systemd refuses in a program's path at all.
    for (const char* name : {"Quoted \"x\".app", "Back\\slash.app", "Single'quote.app"}) {
        // Each name gets its own bundle with an otherwise valid list, so the character in the
        // folder name is what the unit generation has to refuse.
        const QString refused = makeBundle(name, {{"com.example.Daemon", true}});
        EXPECT_EQ(
            failureOf([&] {
                LaunchDaemonDescription::forExecutable(refused + "/Contents/MacOS/daemon").systemdUnit();
            }),
            ServiceError::Code::invalidLaunchDaemon)
            << name;
    }
    // The file keeps the ".service" suffix because systemd derives the unit's type from it.
    const QString unitPath = path("com.example.Daemon.service");
    writeFile(
        "com.example.Daemon.service",
        LaunchDaemonDescription::forExecutable(bundle + "/Contents/MacOS/daemon").systemdUnit().toUtf8());

    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty()) {
        // The skip comes after the refusal checks, so those still run on a machine without the
        // tool.
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    QProcess process;
    // Puts error output into the same stream, so that the failure message below shows the tool's
    // complaints.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(analyze, {"verify", unitPath});
    // Must be an ASSERT: the exit code means nothing until the process has finished.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
}
