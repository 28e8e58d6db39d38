/*
 * Checks the small value types around the daemon without a manager or an event loop: the names of
 * the statuses, the text of the install error, and the socket and client paths.
 */
#include "DaemonEndpoint.h"
#include "DaemonInstallError.h"
#include "DaemonStatus.h"
#include "EnvironmentOverride.h"
#include "ServiceError.h"

#include <gtest/gtest.h>

TEST(DaemonStatusTests, CodesAsTheCaseName)
{
    for (const auto status :
         {DaemonStatus::loading, DaemonStatus::notRegistered, DaemonStatus::insecure,
          DaemonStatus::requiresApproval, DaemonStatus::notFound, DaemonStatus::connected}) {
        // The round trip covers all six statuses, so a name table out of step with the enumeration
        // shows up in the checks that follow.
        EXPECT_EQ(daemonStatusFromRaw(toRaw(status)), status) << toRaw(status).toStdString();
    }
    EXPECT_EQ(daemonStatusFromRaw("requiresApproval"), DaemonStatus::requiresApproval);
    EXPECT_EQ(daemonStatusFromRaw("approved"), std::nullopt);
    // The comparison is case-sensitive.
    EXPECT_EQ(daemonStatusFromRaw("Connected"), std::nullopt);
}

TEST(DaemonInstallErrorTests, DescribesTheFinalStatusAndTheRegistrationError)
{
    // Without a registration error the text has one line; with one, a second line follows.
    EXPECT_EQ(DaemonInstallError(DaemonStatus::notFound, std::nullopt).localizedDescription(),
              "Daemon installation failed. Final status: notFound");
    const ServiceError registration(ServiceError::Code::commandFailed, "systemctl enable failed");
    EXPECT_EQ(
        DaemonInstallError(DaemonStatus::insecure, DaemonInstallError::describe(registration))
            .localizedDescription(),
        "Daemon installation failed. Final status: insecure\nRegistration error: systemctl enable failed");
}

TEST(DaemonEndpointTests, TheSocketLivesInTheRuntimeFolderUnlessMoved)
{
    EnvironmentOverride environment;
    environment.unset("VISTREL_DAEMON_SOCKET");
    EXPECT_EQ(DaemonEndpoint::socketPath("com.norvane.VistrelDaemon"),
              "/run/vistrel/com.norvane.VistrelDaemon.sock");
    // Names with path separators, a leading dot or a space give an empty path, so a name cannot
    // lead out of the runtime folder.
    for (const char* name : {"", "../etc/x", ".hidden", "a/b", "with space"}) {
        EXPECT_EQ(DaemonEndpoint::socketPath(name), QString()) << name;
    }
    environment.set("VISTREL_DAEMON_SOCKET", "/tmp/test.sock");
    // The variable replaces the whole path, and the identifier no longer shows in it.
    EXPECT_EQ(DaemonEndpoint::socketPath("com.norvane.VistrelDaemon"), "/tmp/test.sock");

    EXPECT_EQ(DaemonEndpoint::clientExecutables("/opt/Vistrel.app"),
              QStringList(
                  {"/opt/Vistrel.app/Contents/Resources/VistrelWallpaper.app/Contents/MacOS/VistrelWallpaper",
                   "/opt/Vistrel.app/Contents/MacOS/vistrel-daemon-ctl"}));
}
