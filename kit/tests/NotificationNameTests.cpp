#include "DistributedNotificationSignal.h"
#include "NotificationName.h"

#include <QtConcurrent>
#include <gtest/gtest.h>

TEST(NotificationName, TerminateClientIsOneValueForEveryThread)
{
    EXPECT_EQ(NotificationName::terminateClient(), "com.norvane.Vistrel.TerminateClient");
    const QList<int> threads{0, 1, 2, 3, 4, 5, 6, 7};
    const QList<const QString*> seen =
        QtConcurrent::blockingMapped(threads, [](int) { return &NotificationName::terminateClient(); });
    for (const QString* name : seen) {
        EXPECT_EQ(name, &NotificationName::terminateClient());
    }
}

TEST(DistributedNotificationSignal, DerivesInterfacePathAndMemberFromTheName)
{
    const DistributedNotificationSignal terminate =
        DistributedNotificationSignal::forName(NotificationName::terminateClient());
    EXPECT_EQ(terminate.interface, "com.norvane.Vistrel");
    EXPECT_EQ(terminate.path, "/com/norvane/Vistrel");
    EXPECT_EQ(terminate.member, "TerminateClient");
    EXPECT_STREQ(DistributedNotificationSignal::argumentSignature, "s");
    EXPECT_NE(DistributedNotificationSignal::forName("com.norvane.Vistrel.TerminateClients"), terminate);
}
