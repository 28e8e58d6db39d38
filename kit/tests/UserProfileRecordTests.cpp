#include "UserProfileRecord.h"

#include <gtest/gtest.h>

TEST(UserProfileRecord, TheProfileIDIsDerivedFromTheUserInTheDefaultZone)
{
    EXPECT_EQ(UserProfileRecord::recordID(CloudRecordID{"_a1b2", "otherZone"}),
              CloudRecordID{"profile-_a1b2"});
    EXPECT_EQ(UserProfileRecord::recordID(CloudRecordID{""}).recordName, "profile-");
}

TEST(UserProfileRecord, TheUserRecordNameIsReadBackFromTheProfileName)
{
    const std::pair<QString, QString> cases[] = {
        {"profile-_a1b2", "_a1b2"},
        {"profile-", ""},
        {"_a1b2", "_a1b2"},
        {"my-profile-_a1b2", "my-profile-_a1b2"},
        {"profile-profile-x", "profile-x"},
    };
    for (const auto& [name, user] : cases) {
        EXPECT_EQ(UserProfileRecord(name).userRecordName(), user) << name.toStdString();
    }
}
