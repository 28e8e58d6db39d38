#pragma once

#include "SqliteCloudDatabase.h"
#include "SubmissionRecord.h"
#include "SubmissionStatus.h"
#include "UserProfileRecord.h"
#include "VistrelRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Seeds an embedded public database with the records the cloud services read: vistrels with media,
// the active catalog with pages and sections, profiles and submissions. Records are saved in the order
// they are added, so later records have later creation dates. Throws CloudError when a save fails.
class CloudFixtureBuilder {
public:
    static QString activeCatalogName() { return QStringLiteral("main_discover_v2"); }
    // The user that seeds the catalog (an administrator identity).
    static QString curatorRecordName() { return QStringLiteral("_curator"); }

    // Files a vistrel's media records carry.
    struct Media {
        QString video;
        QString thumbnail;
        QString largeThumbnail;
        QString preview;
        QString largePreview;
    };

    struct Vistrel {
        QString name; // the record name
        QString title;
        VistrelResolution tier = VistrelResolution::hd;
        double aspectRatio = 16.0 / 9.0;
        QStringList keywords;
        QStringList colors;
        QString category = QStringLiteral("abstract");
        QString motionLevel = QStringLiteral("slow");
        std::optional<qint64> popularityScore = 0;
        bool withMedia = true;
        bool withOptionalMedia = true; // large thumbnail and both previews
    };

    explicit CloudFixtureBuilder(SqliteCloudDatabase& database);

    // Thumbnails drawn here and a copy of `video`, which also serves as both previews.
    static Media generateMedia(const QString& folder, const QString& video);

    void setMedia(const Media& media) { media_ = media; }

    // Saved by the curator; the video's checksum is the SHA-256 of the video file.
    VistrelRecord addVistrel(const Vistrel& vistrel);
    // `count` vistrels "<prefix>-0000"… without media, in batches; keywords "<prefix>" and the index.
    QList<VistrelRecord> addVistrels(const QString& prefix, int count);
    // One shelf of a catalog page, and a page with its shelves.
    struct Shelf {
        QString identifier;
        QString title;
        QList<VistrelRecord> vistrels;
        std::optional<QString> detailRoute;
    };
    struct Page {
        QString identifier;
        QStringList matchingInterests;
        QList<Shelf> shelves;
    };

    // Pages, each with sections of the vistrels given, under the active catalog.
    void addCatalog(const QList<std::pair<QString, QList<QList<VistrelRecord>>>>& pages);
    // The user's own profile, saved as that user.
    UserProfileRecord addProfile(const QString& userRecordName, const QString& displayName, bool isPublic,
                                 const QStringList& favorites = {}, const QStringList& library = {});
    // A legacy "Users" record with the two lists.
    void addLegacyUser(const QString& userRecordName, const QStringList& library,
                       const QStringList& favorites);
    // A submission of the user with the status, saved as that user.
    SubmissionRecord addSubmission(const QString& userRecordName, SubmissionStatus status,
                                   const QString& checksum, const QString& sourceChecksum = {});

    // The demo set: 36 vistrels across the tiers, the ratios 1.78, 2.2 and 2.39, keywords, colours
    // and categories, the n-th with media[n % media.size()]; the active catalog with three pages of three
    // sections; a public and a private profile; a submission of every status. Returns the vistrels'
    // record names. The vistrels and the catalog are saved in one atomic modify; running it again over a
    // whole or partial seed completes it.
    QStringList seedDemo(const QList<Media>& media);
    // The Discover set: a trending shelf of 25, four shelves of 12 or more on two pages, a
    // "discover_new" shelf and two interest pages, the n-th vistrel with media[n % media.size()] (the
    // first two are the hero's first two pages). Returns the vistrels' record names; seeding again
    // writes the same records.
    QStringList seedDiscover(const QList<Media>& media);
    // The media sets generated at build time in `folder`, one subfolder each (see kit/Cloud/tools).
    static QList<Media> demoMedia(const QString& folder);
    // The vistrel's media records, named "<vistrel>-thumbnail" and so on, then the vistrel itself.
    QList<CloudRecord> vistrelRecords(const Vistrel& spec) const;

private:
    // Saves as the user in batches, then returns to the previous acting user.
    QList<CloudRecord> saveAs(const QString& userRecordName, const QList<CloudRecord>& records,
                              CloudSavePolicy policy = CloudSavePolicy::ifServerRecordUnchanged);
    // One atomic modify as the user that writes every record whole (allKeys).
    void saveAtomically(const QString& userRecordName, const QList<CloudRecord>& records);
    static QList<CloudRecord>
    catalogRecords(const QList<std::pair<QString, QList<QList<VistrelRecord>>>>& pages);
    static QList<CloudRecord> catalogRecords(const QList<Page>& pages);
    static CloudRecord profileRecord(const QString& userRecordName, const QString& displayName, bool isPublic,
                                     const QStringList& favorites, const QStringList& library);
    static CloudRecord submissionRecord(SubmissionRecord submission, const QString& userRecordName,
                                        SubmissionStatus status, const QString& checksum,
                                        const QString& sourceChecksum = {});

    SqliteCloudDatabase& database_;
    std::optional<Media> media_;
};
