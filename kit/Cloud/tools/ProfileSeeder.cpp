/*
 * Fills a database with people, their published loops, submissions and period statistics, and
 * prints one profile as JSON. Seeding builds records in memory and stores each batch under the
 * identity that should own it, through a helper that switches the database's current user and then
 * switches back. Two stored vistrels are then damaged directly in SQLite, which works only after
 * they have been saved. Favourites and statistics refer to vistrels purely by generated name, so
 * the naming helper ties the parts together.
 */
#include "ProfileSeeder.h"

#include "CloudFixtureBuilder.h"
#include "PeriodStatsRecord.h"
#include "RejectionReason.h"
#include "SimpleError.h"
#include "SqliteCloudDatabase.h"
#include "SubmissionRecord.h"
#include "SubmissionStatus.h"
#include "ThumbnailRecord.h"
#include "UserProfileRecord.h"
#include "VistrelRecord.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// Must stay above favoritesCount, since the favourites count down from the last published index.
// The command test expects both numbers.
constexpr int publishedCount = 130;
constexpr int favoritesCount = 61;

QString vistrelName(int index)
{
    // Padded to three digits, so that names sort by index: 7 becomes alice-vistrel-007.
    return QStringLiteral("alice-vistrel-%1").arg(index, 3, 10, QLatin1Char('0'));
}

// Draws a picture and returns an asset that refers to the file, so the folder has to outlive the
// save of the record that uses it. The file is named after the user, so a second call for the same
// user replaces the first picture.
CloudAsset avatar(const QTemporaryDir& folder, const QString& user, QColor color)
{
    QImage image(320, 320, QImage::Format_RGB32);
    image.fill(color);
    // A lighter disc, so that the picture reads as one; no text, which would need a display.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color.lighter(160));
    painter.drawEllipse(QRectF(90, 60, 140, 140));
    // Reaches down to 420 in a picture 320 high, so the lower edge cuts it off like a pair of
    // shoulders under the head.
    painter.drawEllipse(QRectF(40, 220, 240, 200));
    // Painting has to be finished before the image is written out.
    painter.end();
    const QString path = folder.filePath(user + QStringLiteral(".jpg"));
    if (!image.save(path, "JPEG", 90)) {
        throw SimpleError(QStringLiteral("Cannot write %1").arg(path));
    }
    return CloudAsset::fromLocalFile(path);
}

// Saves as `user`, then acts as the one before again.
void saveAs(SqliteCloudDatabase& database, const QString& user, const QList<CloudRecord>& records)
{
    const QString previous = database.currentUserRecordID().recordName;
    database.setCurrentUserRecordName(user);
    // Saves in batches of 100, so 260 records go as 100, 100 and 60; mid() shortens the last one.
    // Thumbnail and vistrel alternate in the published list, and with an even batch size a pair is
    // never split. Batches stored before a failure stay stored.
    for (qsizetype start = 0; start < records.size(); start += 100) {
        const CloudModifyResult result = database.modify(records.mid(start, 100), {});
        if (result.error) {
            // The earlier identity is put back before throwing as well, or the caller would go on
            // acting as this user.
            database.setCurrentUserRecordName(previous);
            throw *result.error;
        }
    }
    database.setCurrentUserRecordName(previous);
}

// The record name is derived from the user's own, so the same user always leads to the same
// profile record.
UserProfileRecord profileOf(const QString& user)
{
    UserProfileRecord profile(UserProfileRecord::recordID(CloudRecordID{user}).recordName);
    profile.setUser(CloudReference{CloudRecordID{user}});
    return profile;
}

// A stored field of a kind no program knows: the record fails to decode, wherever it is read.
void spoil(SqliteCloudDatabase& database, const QStringList& names)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open(QFile::encodeName(database.databasePath()).constData(), &handle) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and it has to be closed all the
        // same.
        sqlite3_close(handle);
        throw SimpleError(QStringLiteral("Cannot open %1").arg(database.databasePath()));
    }
    // Waits up to five seconds for a lock, as this is a second connection beside the database
    // object's own.
    sqlite3_busy_timeout(handle, 5000);
    sqlite3_stmt* statement = nullptr;
    // Changes only the kind of the title field, so the record stays in place and can still be
    // found by its other fields. A name without a record makes the inner select null, and no row
    // is changed.
    sqlite3_prepare_v2(handle,
                       "UPDATE fields SET kind = 99 WHERE key = 'title' AND record = "
                       "(SELECT id FROM records WHERE name = ?)",
                       -1, &statement, nullptr);
    for (const QString& name : names) {
        const QByteArray utf8 = name.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, since the byte array lives only for this
        // pass of the loop.
        sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        // A statement that has been stepped must be reset before it can take the next name.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

// Turns a field into something readable, not something that can be read back: references shrink to
// record names, assets and unlisted types to a placeholder. Integers pass through double and so
// are exact only up to 2^53.
QJsonValue json(const CloudValue& value)
{
    return std::visit(
        [](const auto& v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) {
                return v;
            } else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, double>) {
                return double(v);
            } else if constexpr (std::is_same_v<T, CloudReference>) {
                return v.recordID.recordName;
            } else if constexpr (std::is_same_v<T, CloudAsset>) {
                return QStringLiteral("(asset)");
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                return v.toString(Qt::ISODateWithMs);
            } else if constexpr (std::is_same_v<T, QList<QString>>) {
                return QJsonArray::fromStringList(v);
            } else if constexpr (std::is_same_v<T, QList<CloudReference>>) {
                QJsonArray names;
                for (const CloudReference& reference : v) {
                    names.append(reference.recordID.recordName);
                }
                return names;
            } else {
                return QStringLiteral("(value)");
            }
        },
        value);
}

} // namespace

// Writes the vistrels first, then the profiles, submissions and periods. Record names are fixed or
// built from an index, so a second run addresses the same records. An error in a save leaves what
// was stored before it.
QJsonObject ProfileSeeder::seed()
{
    // Holds the avatar files and is deleted on return, so the profiles that use them must be saved
    // within this method.
    QTemporaryDir files;
    if (!files.isValid()) {
        throw SimpleError(QStringLiteral("Cannot create a temporary folder"));
    }
    const QString alice = QStringLiteral("alice");

    QList<CloudRecord> published;
    for (int i = 0; i < publishedCount; ++i) {
        CloudRecord vistrel(VistrelRecord::recordType(), CloudRecordID{vistrelName(i)});
        vistrel.setValue(QStringLiteral("title"), CloudValue(QStringLiteral("Alice's loop %1").arg(i + 1)));
        vistrel.setValue(QStringLiteral("author"), CloudValue(CloudReference{CloudRecordID{alice}}));
        // Without thumbnail files the vistrels get no thumbnail reference. Otherwise the files are
        // used in turn: with four of them, vistrel 5 takes file 1.
        if (!thumbnails_.isEmpty()) {
            // Named after the vistrel, as the catalog's media records are.
            CloudRecord thumbnail(ThumbnailRecord::recordType(), CloudRecordID{vistrelName(i) + QStringLiteral("-thumbnail")});
            thumbnail.setValue(QStringLiteral("image"), CloudAsset::fromLocalFile(thumbnails_[i % thumbnails_.size()]));
            published.append(thumbnail);
            vistrel.setValue(QStringLiteral("thumbnail"), CloudValue(CloudReference{thumbnail.recordID()}));
        }
        published.append(vistrel);
    }
    saveAs(database_, alice, published);
    // Has to follow the save, because the update only finds rows that exist.
    spoil(database_, {vistrelName(5), vistrelName(70)});

    // The favourites: alice's own loops, newest first, with three that were deleted since.
    QList<CloudReference> favorites;
    // Position 0 is vistrel 129 and position 59 is vistrel 70, which was spoiled above, so the
    // list also has a favourite that exists but cannot be decoded. Positions 10, 30 and 60 get
    // names under which nothing is stored here.
    for (int i = 0; i < favoritesCount; ++i) {
        const bool deleted = i == 10 || i == 30 || i == 60;
        favorites.append(CloudReference{CloudRecordID{deleted ? QStringLiteral("deleted-vistrel-%1").arg(i)
                                                              : vistrelName(publishedCount - 1 - i)}});
    }

    UserProfileRecord aliceProfile = profileOf(alice);
    aliceProfile.setDisplayName(QStringLiteral("Alice"));
    aliceProfile.setBio(QStringLiteral("Loops of light and water"));
    aliceProfile.setWebsite(QStringLiteral("https://alice.example.org"));
    aliceProfile.setIsPublic(true);
    aliceProfile.setSubmissionCount(12);
    aliceProfile.setFavorites(favorites);
    aliceProfile.setLibrary({CloudReference{CloudRecordID{vistrelName(0)}}});
    aliceProfile.setAvatarLarge(avatar(files, alice, QColor(0x3D, 0x5A, 0x80)));
    saveAs(database_, alice, {aliceProfile.record()});

    const QString bob = QStringLiteral("bob");
    UserProfileRecord bobProfile = profileOf(bob);
    bobProfile.setDisplayName(QStringLiteral("Bob"));
    bobProfile.setBio(QStringLiteral("Only for my own eyes"));
    // Private, yet with a bio and an avatar, so that there is something to withhold from other
    // readers.
    bobProfile.setIsPublic(false);
    bobProfile.setAvatarLarge(avatar(files, bob, QColor(0x8C, 0x3B, 0x5E)));
    saveAs(database_, bob, {bobProfile.record()});

    // Carol's profile holds nothing but the reference to its user, the case of a person who filled
    // in nothing.
    saveAs(database_, QStringLiteral("carol"), {profileOf(QStringLiteral("carol")).record()});

    // The local identity's own submissions, one of every status, the rejected ones with and without a reason.
    const QString local = database_.localUserRecordID().recordName;
    QList<CloudRecord> submissions;
    // Beyond the ordinary pairs there is an approved submission that carries a rejection reason,
    // and a status that is not taken from the enum, so readers meet both.
    const struct {
        QString status;
        std::optional<QString> reason;
    } kinds[] = {{toRaw(SubmissionStatus::pending), std::nullopt},
                 {toRaw(SubmissionStatus::approved), std::nullopt},
                 {toRaw(SubmissionStatus::rejected), toRaw(RejectionReason::fileQuality)},
                 {toRaw(SubmissionStatus::approved), toRaw(RejectionReason::duplicate)},
                 {toRaw(SubmissionStatus::rejected), std::nullopt},
                 {toRaw(SubmissionStatus::cancelled), std::nullopt},
                 {QStringLiteral("unknownStatus"), std::nullopt}};
    int index = 0;
    for (const auto& kind : kinds) {
        SubmissionRecord submission(QStringLiteral("submission-%1-%2").arg(local).arg(index++));
        submission.setTitle(QStringLiteral("My %1 upload").arg(kind.status));
        submission.setStatus(kind.status);
        submission.setRejectionReason(kind.reason);
        submission.record().setValue(QStringLiteral("author"), CloudValue(CloudReference{CloudRecordID{local}}));
        submissions.append(submission.record());
    }
    saveAs(database_, local, submissions);
    UserProfileRecord localProfile = profileOf(local);
    localProfile.setDisplayName(QStringLiteral("Me"));
    saveAs(database_, local, {localProfile.record()});

    // Two periods by the statistics jobs' identity, the newer one counting some of alice's loops.
    const QString curator = CloudFixtureBuilder::curatorRecordName();
    QStringList administrators = database_.administratorRecordNames();
    // A copy is needed because << below adds the curator to the list itself; this one is what gets
    // restored at the end.
    const QStringList before = administrators;
    if (!administrators.contains(curator)) {
        database_.setAdministratorRecordNames(administrators << curator);
    }
    QList<CloudRecord> periods;
    // Both periods cover the first 40 vistrels, the newer with doubled numbers. Vistrel 10 gets 3
    // and 1 in the older and 6 and 2 in the newer; vistrel 0 gets zeros in both.
    for (const auto& [identifier, scale] : {std::pair{QStringLiteral("2026-12-13"), 1}, {QStringLiteral("2026-12-20"), 2}}) {
        QHash<QString, VistrelStats> stats;
        for (int i = 0; i < 40; ++i) {
            stats.insert(vistrelName(i), VistrelStats{qint64(scale * (i % 7)), qint64(scale * (i % 3))});
        }
        PeriodStatsRecord period(QStringLiteral("period-") + identifier);
        period.setStats(stats);
        periods.append(period.record());
    }
    // Saved one at a time, the older first, so that the newer is also the later one written.
    saveAs(database_, curator, {periods[0]});
    saveAs(database_, curator, {periods[1]});
    database_.setAdministratorRecordNames(before);

    return QJsonObject{{"profiles", QJsonArray{alice, bob, QStringLiteral("carol"), local}},
                       {"published", publishedCount},
                       {"favorites", favoritesCount},
                       {"submissions", int(submissions.size())},
                       {"periods", 2}};
}

// Reads as the database's current user, so the same profile can yield fewer fields for one reader
// than for another; "reader" in the result tells whose view it is.
QJsonObject ProfileSeeder::profile(const QString& userRecordName)
{
    const CloudRecord record = database_.fetch(UserProfileRecord::recordID(CloudRecordID{userRecordName}));
    QJsonObject fields;
    for (const QString& key : record.allKeys()) {
        fields.insert(key, json(*record.value(key)));
        if (const auto asset = record.get<CloudAsset>(key)) {
            // The JSON holds only a placeholder for an asset, so nothing returned refers to this
            // local file.
            QFile::remove(asset->localPath());
        }
    }
    return QJsonObject{{"recordName", record.recordID().recordName},
                       {"reader", database_.currentUserRecordID().recordName},
                       {"fields", fields}};
}
