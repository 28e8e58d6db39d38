#pragma once

#include <QJsonObject>
#include <QString>

class SqliteCloudDatabase;

// Seeds the profiles the profile page is tried on, each saved by its own user: "alice" public with a
// picture, 130 published vistrels (2 of them unreadable) and 61 favourites (3 of them deleted); "bob"
// private with a name, a biography and a picture; "carol" bare; the local identity with a submission of
// every status and reason; two period statistics. Returns what it made.
class ProfileSeeder {
public:
    explicit ProfileSeeder(SqliteCloudDatabase& database) : database_(database) {}

    QJsonObject seed();
    // The fields of a user's profile as the acting user reads them.
    QJsonObject profile(const QString& userRecordName);

private:
    SqliteCloudDatabase& database_;
};
