#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class SqliteCloudDatabase;

// Seeds the profiles the profile page is tried on, each saved by its own user: "alice" public with a
// picture, 130 published vistrels (2 of them unreadable) and 61 favourites (3 of them deleted); "bob"
// private with a name, a biography and a picture; "carol" bare; the local identity with a submission of
// every status and reason; two period statistics. Alice's vistrels take the thumbnail files in turn,
// when there are any. Returns what it made.
class ProfileSeeder {
public:
    explicit ProfileSeeder(SqliteCloudDatabase& database, QStringList thumbnails = {})
        : database_(database), thumbnails_(std::move(thumbnails))
    {
    }

    QJsonObject seed();
    // The fields of a user's profile as the acting user reads them.
    QJsonObject profile(const QString& userRecordName);

private:
    SqliteCloudDatabase& database_;
    QStringList thumbnails_;
};
