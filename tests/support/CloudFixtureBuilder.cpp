#include "CloudFixtureBuilder.h"

#include "AssetRecord.h"
#include "CatalogPageRecord.h"
#include "CatalogRecord.h"
#include "CloudRecordArchive.h"
#include "FileChecksum.h"
#include "MediaInfo.h"
#include "RecordBatch.h"
#include "ShelfSectionRecord.h"
#include "SimpleError.h"
#include "SubmissionRecord.h"
#include "ThumbnailRecord.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

namespace {

QString writeImage(const QString& path, QSize size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), color.darker());
    painter.end();
    if (!image.save(path, "JPEG", 85)) {
        throw SimpleError(QStringLiteral("Cannot write ") + path);
    }
    return path;
}

QList<CloudReference> referencesTo(const QStringList& names)
{
    QList<CloudReference> references;
    for (const QString& name : names) {
        references.append(CloudReference{CloudRecordID{name}});
    }
    return references;
}

} // namespace

CloudFixtureBuilder::CloudFixtureBuilder(SqliteCloudDatabase& database) : database_(database)
{
    QStringList administrators = database_.administratorRecordNames();
    if (!administrators.contains(curatorRecordName())) {
        database_.setAdministratorRecordNames(administrators << curatorRecordName());
    }
}

CloudFixtureBuilder::Media CloudFixtureBuilder::generateMedia(const QString& folder, const QString& video)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    Media media;
    media.thumbnail =
        writeImage(dir.filePath(QStringLiteral("thumbnail.jpg")), QSize(320, 180), Qt::darkCyan);
    media.largeThumbnail =
        writeImage(dir.filePath(QStringLiteral("large-thumbnail.jpg")), QSize(1280, 720), Qt::darkCyan);
    media.video = dir.filePath(QStringLiteral("video.mp4"));
    QFile::remove(media.video);
    if (!QFile::copy(video, media.video)) {
        throw SimpleError(QStringLiteral("Cannot copy ") + video);
    }
    media.preview = media.video;
    media.largePreview = media.video;
    return media;
}

QList<CloudFixtureBuilder::Media> CloudFixtureBuilder::demoMedia(const QString& folder)
{
    QList<Media> sets;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir set(dir.filePath(name));
        const Media media{
            set.filePath(QStringLiteral("video.mp4")), set.filePath(QStringLiteral("thumbnail.jpg")),
            set.filePath(QStringLiteral("large-thumbnail.jpg")), set.filePath(QStringLiteral("preview.mp4")),
            set.filePath(QStringLiteral("large-preview.mp4"))};
        for (const QString& file :
             {media.video, media.thumbnail, media.largeThumbnail, media.preview, media.largePreview}) {
            if (!QFileInfo(file).isFile()) {
                throw SimpleError(QStringLiteral("The demo media file %1 is missing").arg(file));
            }
        }
        sets.append(media);
    }
    if (sets.isEmpty()) {
        throw SimpleError(
            QStringLiteral("No demo media in %1 (they are made by the vistrel_demo_media build target)")
                .arg(folder));
    }
    return sets;
}

QList<CloudRecord> CloudFixtureBuilder::saveAs(const QString& userRecordName,
                                               const QList<CloudRecord>& records, CloudSavePolicy policy)
{
    const QString previous = database_.currentUserRecordID().recordName;
    database_.setCurrentUserRecordName(userRecordName);
    QList<CloudRecord> saved;
    try {
        for (const QList<CloudRecord>& batch : [&] {
                 QList<QList<CloudRecord>> batches;
                 for (qsizetype i = 0; i < records.size(); i += RecordBatch::defaultBatchSize) {
                     batches.append(records.mid(i, RecordBatch::defaultBatchSize));
                 }
                 return batches;
             }()) {
            const CloudModifyResult result = database_.modify(batch, {}, policy);
            if (result.error) {
                throw *result.error;
            }
            for (const CloudRecordResult& one : result.saveResults) {
                saved.append(std::get<CloudRecord>(one.result));
            }
        }
    } catch (...) {
        database_.setCurrentUserRecordName(previous);
        throw;
    }
    database_.setCurrentUserRecordName(previous);
    return saved;
}

QList<CloudRecord> CloudFixtureBuilder::vistrelRecords(const Vistrel& spec) const
{
    VistrelRecord vistrel(spec.name);
    vistrel.setTitle(spec.title.isEmpty() ? spec.name : spec.title);
    vistrel.setResolutionTier(toRaw(spec.tier));
    vistrel.setAspectRatio(spec.aspectRatio);
    vistrel.setKeywords(spec.keywords);
    vistrel.setColors(spec.colors);
    vistrel.setCategoryIdentifier(spec.category);
    vistrel.setMotionLevel(spec.motionLevel);
    if (spec.popularityScore) {
        vistrel.setPopularityScore(*spec.popularityScore);
    }
    vistrel.setAppVersion(QStringLiteral("2.0"));
    vistrel.setType(QStringLiteral("video"));
    vistrel.setWidth(1920);
    vistrel.setHeight(qint64(1920 / spec.aspectRatio));
    QList<CloudRecord> records;
    if (spec.withMedia) {
        if (!media_) {
            throw SimpleError(QStringLiteral("The fixture builder has no media"));
        }
        // Media records are named after their vistrel, so seeding again replaces them.
        const auto media = [&](const QString& type, const QString& suffix, const QString& file) {
            CloudRecord record(type, CloudRecordID{spec.name + QLatin1Char('-') + suffix});
            record.setValue(type == ThumbnailRecord::recordType() ? QStringLiteral("image")
                                                                  : QStringLiteral("resource"),
                            CloudAsset::fromLocalFile(file));
            records.append(record);
            return CloudReference{record.recordID()};
        };
        vistrel.setChecksum(FileChecksum::sha256(media_->video).value_or(QString()));
        // The record describes the video it carries, as a published one does.
        const MediaInfo video = MediaInfo::probe(media_->video);
        vistrel.setWidth(video.width);
        vistrel.setHeight(video.height);
        vistrel.setDuration(video.duration);
        vistrel.setFileSize(QFileInfo(media_->video).size());
        vistrel.setThumbnail(
            media(ThumbnailRecord::recordType(), QStringLiteral("thumbnail"), media_->thumbnail));
        vistrel.setAsset(media(AssetRecord::recordType(), QStringLiteral("asset"), media_->video));
        if (spec.withOptionalMedia) {
            vistrel.setLargeThumbnail(media(ThumbnailRecord::recordType(), QStringLiteral("large-thumbnail"),
                                            media_->largeThumbnail));
            vistrel.setPreview(media(AssetRecord::recordType(), QStringLiteral("preview"), media_->preview));
            vistrel.setLargePreview(
                media(AssetRecord::recordType(), QStringLiteral("large-preview"), media_->largePreview));
        }
    }
    records.append(vistrel.record());
    return records;
}

VistrelRecord CloudFixtureBuilder::addVistrel(const Vistrel& spec)
{
    return VistrelRecord(saveAs(curatorRecordName(), vistrelRecords(spec)).last());
}

QList<VistrelRecord> CloudFixtureBuilder::addVistrels(const QString& prefix, int count)
{
    QList<CloudRecord> records;
    for (int i = 0; i < count; ++i) {
        VistrelRecord vistrel(QStringLiteral("%1-%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0')));
        vistrel.setTitle(vistrel.recordID().recordName);
        vistrel.setKeywords({prefix, QString::number(i)});
        vistrel.setPopularityScore(i % 7);
        vistrel.setResolutionTier(toRaw(VistrelResolution::hd));
        vistrel.setAspectRatio(16.0 / 9.0);
        records.append(vistrel.record());
    }
    QList<VistrelRecord> saved;
    for (const CloudRecord& record : saveAs(curatorRecordName(), records)) {
        saved.append(VistrelRecord(record));
    }
    return saved;
}

void CloudFixtureBuilder::addCatalog(const QList<std::pair<QString, QList<QList<VistrelRecord>>>>& pages)
{
    saveAs(curatorRecordName(), catalogRecords(pages));
}

QList<CloudRecord>
CloudFixtureBuilder::catalogRecords(const QList<std::pair<QString, QList<QList<VistrelRecord>>>>& pages)
{
    QList<Page> described;
    for (const auto& [identifier, sections] : pages) {
        Page page{identifier, {}, {}};
        for (qsizetype i = 0; i < sections.size(); ++i) {
            page.shelves.append(Shelf{QStringLiteral("%1-%2").arg(identifier).arg(i),
                                      QStringLiteral("Shelf %1").arg(i + 1), sections[i], std::nullopt});
        }
        described.append(page);
    }
    return catalogRecords(described);
}

QList<CloudRecord> CloudFixtureBuilder::catalogRecords(const QList<Page>& pages)
{
    QList<CloudRecord> records;
    QList<CloudReference> pageReferences;
    for (const Page& described : pages) {
        CatalogPageRecord page(QStringLiteral("page-") + described.identifier);
        page.setIdentifier(described.identifier);
        page.setTitle(described.identifier.left(1).toUpper() + described.identifier.mid(1));
        page.setSymbol(QStringLiteral("sparkles"));
        if (!described.matchingInterests.isEmpty()) {
            page.setMatchingInterests(described.matchingInterests);
        }
        QList<CloudReference> sectionReferences;
        for (const Shelf& shelf : described.shelves) {
            ShelfSectionRecord section(QStringLiteral("section-") + shelf.identifier);
            section.setIdentifier(shelf.identifier);
            section.setTitle(shelf.title);
            if (shelf.detailRoute) {
                section.setDetailRoute(shelf.detailRoute);
            }
            // The references and the compact items the app's shelves read, in the same order.
            QList<CloudReference> vistrels;
            QJsonArray items;
            for (const VistrelRecord& vistrel : shelf.vistrels) {
                vistrels.append(CloudReference{vistrel.recordID()});
                const auto preview = vistrel.preview();
                items.append(
                    VistrelCatalogItem(vistrel.recordID().recordName, vistrel.title().value_or(QString()),
                                       vistrel.thumbnail().value_or(CloudReference{}).recordID.recordName, 1,
                                       preview ? std::optional(preview->recordID.recordName) : std::nullopt,
                                       CloudRecordArchive::archive(vistrel.record()))
                        .toJson());
            }
            section.setVistrels(vistrels);
            section.setItems(QJsonDocument(items).toJson(QJsonDocument::Compact));
            records.append(section.record());
            sectionReferences.append(CloudReference{section.recordID()});
        }
        page.setSections(sectionReferences);
        records.append(page.record());
        pageReferences.append(CloudReference{page.recordID()});
    }
    CatalogRecord catalog(activeCatalogName());
    catalog.setIdentifier(activeCatalogName());
    catalog.setPages(pageReferences);
    records.append(catalog.record());
    return records;
}

UserProfileRecord CloudFixtureBuilder::addProfile(const QString& userRecordName, const QString& displayName,
                                                  bool isPublic, const QStringList& favorites,
                                                  const QStringList& library)
{
    return UserProfileRecord(
        saveAs(userRecordName, {profileRecord(userRecordName, displayName, isPublic, favorites, library)})
            .first());
}

CloudRecord CloudFixtureBuilder::profileRecord(const QString& userRecordName, const QString& displayName,
                                               bool isPublic, const QStringList& favorites,
                                               const QStringList& library)
{
    UserProfileRecord profile(UserProfileRecord::recordID(CloudRecordID{userRecordName}).recordName);
    profile.setUser(CloudReference{CloudRecordID{userRecordName}});
    profile.setDisplayName(displayName);
    profile.setIsPublic(isPublic);
    profile.setFavorites(referencesTo(favorites));
    profile.setLibrary(referencesTo(library));
    return profile.record();
}

void CloudFixtureBuilder::addLegacyUser(const QString& userRecordName, const QStringList& library,
                                        const QStringList& favorites)
{
    CloudRecord user(QStringLiteral("Users"), CloudRecordID{userRecordName});
    user.setValue(QStringLiteral("library"), referencesTo(library));
    user.setValue(QStringLiteral("favorites"), referencesTo(favorites));
    saveAs(userRecordName, {user});
}

SubmissionRecord CloudFixtureBuilder::addSubmission(const QString& userRecordName, SubmissionStatus status,
                                                    const QString& checksum, const QString& sourceChecksum)
{
    return SubmissionRecord(saveAs(userRecordName, {submissionRecord(SubmissionRecord(), userRecordName,
                                                                     status, checksum, sourceChecksum)})
                                .first());
}

CloudRecord CloudFixtureBuilder::submissionRecord(SubmissionRecord submission, const QString& userRecordName,
                                                  SubmissionStatus status, const QString& checksum,
                                                  const QString& sourceChecksum)
{
    submission.setTitle(QStringLiteral("Submission %1").arg(toRaw(status)));
    submission.setStatus(toRaw(status));
    submission.setAuthor(CloudReference{CloudRecordID{userRecordName}});
    submission.setChecksum(checksum);
    submission.setSourceChecksum(sourceChecksum);
    return submission.record();
}

QStringList CloudFixtureBuilder::seedDemo(const QList<Media>& media)
{
    if (media.isEmpty()) {
        throw SimpleError(QStringLiteral("The demo needs media"));
    }
    struct Row {
        const char* name;
        VistrelResolution tier;
        double ratio;
        const char* category;
        QStringList keywords;
        QStringList colors;
        const char* motion;
    };
    const QList<Row> rows{
        {"aurora-ridge",
         VistrelResolution::fourK,
         1.78,
         "landscape",
         {"aurora", "mountains", "night"},
         {"green", "blue"},
         "slow"},
        {"neon-alley",
         VistrelResolution::hd,
         2.39,
         "sci-fi",
         {"neon", "city", "rain"},
         {"pink", "purple"},
         "medium"},
        {"koi-pond",
         VistrelResolution::hd,
         1.78,
         "animals",
         {"koi", "water", "calm"},
         {"orange", "blue"},
         "slow"},
        {"desert-drift",
         VistrelResolution::hd,
         2.2,
         "landscape",
         {"desert", "dunes", "sun"},
         {"orange", "yellow"},
         "static"},
        {"pixel-quest",
         VistrelResolution::hd,
         1.78,
         "gaming",
         {"pixel", "retro", "quest"},
         {"green", "red"},
         "dynamic"},
        {"ocean-night",
         VistrelResolution::hd,
         2.39,
         "landscape",
         {"ocean", "night", "moon"},
         {"blue"},
         "slow"},
        {"sakura-wind",
         VistrelResolution::hd,
         1.78,
         "anime",
         {"sakura", "spring", "wind"},
         {"pink", "white"},
         "medium"},
        {"orbit-station",
         VistrelResolution::hd,
         2.2,
         "sci-fi",
         {"space", "orbit", "station"},
         {"black", "white"},
         "slow"},
        {"forest-mist",
         VistrelResolution::fourK,
         1.78,
         "landscape",
         {"forest", "mist", "morning"},
         {"green"},
         "static"},
        {"synth-wave",
         VistrelResolution::hd,
         2.39,
         "music",
         {"synth", "retro", "neon"},
         {"purple", "pink"},
         "dynamic"},
        {"dragon-peak",
         VistrelResolution::hd,
         2.2,
         "fantasy",
         {"dragon", "mountains", "fire"},
         {"red", "orange"},
         "medium"},
        {"circuit-flow",
         VistrelResolution::hd,
         1.78,
         "technology",
         {"circuit", "data", "flow"},
         {"blue", "green"},
         "dynamic"},
        {"lava-flow",
         VistrelResolution::hd,
         1.78,
         "landscape",
         {"lava", "volcano", "heat"},
         {"red", "orange"},
         "slow"},
        {"glacier-bay",
         VistrelResolution::hd,
         2.2,
         "landscape",
         {"ice", "glacier", "bay"},
         {"white", "blue"},
         "static"},
        {"tidal-pools",
         VistrelResolution::hd,
         1.78,
         "landscape",
         {"tide", "rocks", "water"},
         {"blue", "brown"},
         "slow"},
        {"firefly-field",
         VistrelResolution::hd,
         2.39,
         "animals",
         {"fireflies", "meadow", "night"},
         {"yellow", "green"},
         "medium"},
        {"city-lights",
         VistrelResolution::hd,
         2.39,
         "landscape",
         {"skyline", "lights", "night"},
         {"yellow", "blue"},
         "medium"},
        {"harbor-dawn",
         VistrelResolution::hd,
         1.78,
         "landscape",
         {"harbor", "boats", "dawn"},
         {"orange", "pink"},
         "slow"},
        {"metro-rush",
         VistrelResolution::hd,
         2.2,
         "other",
         {"metro", "train", "rush"},
         {"gray", "red"},
         "dynamic"},
        {"rooftop-rain",
         VistrelResolution::hd,
         1.78,
         "landscape",
         {"rooftop", "rain", "evening"},
         {"gray", "blue"},
         "medium"},
        {"nebula-drift",
         VistrelResolution::hd,
         2.39,
         "sci-fi",
         {"nebula", "stars", "dust"},
         {"purple", "blue"},
         "slow"},
        {"ringed-planet",
         VistrelResolution::hd,
         1.78,
         "sci-fi",
         {"planet", "rings", "orbit"},
         {"orange", "black"},
         "static"},
        {"comet-trail",
         VistrelResolution::hd,
         2.2,
         "sci-fi",
         {"comet", "trail", "stars"},
         {"white", "blue"},
         "dynamic"},
        {"lunar-base",
         VistrelResolution::hd,
         1.78,
         "sci-fi",
         {"moon", "base", "dust"},
         {"gray", "white"},
         "static"},
        {"ink-bloom",
         VistrelResolution::hd,
         1.78,
         "abstract",
         {"ink", "bloom", "water"},
         {"black", "purple"},
         "slow"},
        {"prism-waves",
         VistrelResolution::hd,
         2.39,
         "abstract",
         {"prism", "waves", "light"},
         {"pink", "yellow"},
         "medium"},
        {"liquid-gold",
         VistrelResolution::hd,
         1.78,
         "abstract",
         {"gold", "liquid", "shine"},
         {"yellow", "orange"},
         "slow"},
        {"fractal-bloom",
         VistrelResolution::hd,
         2.2,
         "abstract",
         {"fractal", "geometry", "bloom"},
         {"green", "purple"},
         "dynamic"},
        {"fox-den",
         VistrelResolution::hd,
         1.78,
         "animals",
         {"fox", "snow", "winter"},
         {"orange", "white"},
         "slow"},
        {"jelly-drift",
         VistrelResolution::hd,
         2.39,
         "animals",
         {"jellyfish", "ocean", "glow"},
         {"blue", "pink"},
         "slow"},
        {"owl-watch",
         VistrelResolution::hd,
         1.78,
         "animals",
         {"owl", "forest", "night"},
         {"brown", "green"},
         "static"},
        {"whale-song", VistrelResolution::hd, 2.2, "animals", {"whale", "ocean", "deep"}, {"blue"}, "slow"},
        {"castle-siege",
         VistrelResolution::hd,
         2.39,
         "fantasy",
         {"castle", "siege", "fire"},
         {"red", "gray"},
         "dynamic"},
        {"fairy-glade",
         VistrelResolution::hd,
         1.78,
         "fantasy",
         {"fairy", "glade", "glow"},
         {"green", "pink"},
         "medium"},
        {"arcade-dreams",
         VistrelResolution::hd,
         1.78,
         "gaming",
         {"arcade", "retro", "pixel"},
         {"purple", "green"},
         "dynamic"},
        {"racing-dusk",
         VistrelResolution::hd,
         2.39,
         "gaming",
         {"racing", "cars", "dusk"},
         {"orange", "red"},
         "dynamic"},
    };
    // Every record has a fixed name and is written whole (allKeys), so seeding again over a complete or
    // partial seed ends with the whole demo. The curator's records go in one atomic modify: a seed that
    // is stopped leaves all of the catalog or none of it.
    QList<CloudRecord> curated;
    QList<VistrelRecord> vistrels;
    QStringList names;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        Vistrel spec;
        spec.name = QString::fromLatin1(row.name);
        // "aurora-ridge" is shown as "Aurora Ridge".
        QStringList words = spec.name.split(QLatin1Char('-'));
        for (QString& word : words) {
            word[0] = word[0].toUpper();
        }
        spec.title = words.join(QLatin1Char(' '));
        spec.tier = row.tier;
        spec.aspectRatio = row.ratio;
        spec.category = QString::fromLatin1(row.category);
        spec.keywords = row.keywords;
        spec.colors = row.colors;
        spec.motionLevel = QString::fromLatin1(row.motion);
        spec.popularityScore = (i * 37) % 100;
        // Every vistrel of the full demo has all of its media; the first twelve keep their old mix so
        // the optional-media paths stay covered.
        spec.withOptionalMedia = i >= 12 || i % 3 != 2;
        setMedia(media[i % media.size()]);
        const QList<CloudRecord> records = vistrelRecords(spec);
        curated.append(records);
        vistrels.append(VistrelRecord(records.last()));
        names.append(spec.name);
    }
    // Discover shows a shelf of ten or more below the hero (its first shelf): two such shelves make a page
    // to scroll. The other pages' shelves are small and show only where their pages do.
    struct Placed {
        QString title;
        qsizetype first;
        qsizetype count;
    };
    const auto page = [&](const QString& identifier, const QList<Placed>& shelves) {
        Page described{identifier, {}, {}};
        for (qsizetype i = 0; i < shelves.size(); ++i) {
            described.shelves.append(Shelf{QStringLiteral("%1-%2").arg(identifier).arg(i), shelves[i].title,
                                           vistrels.mid(shelves[i].first, shelves[i].count), std::nullopt});
        }
        return described;
    };
    curated.append(catalogRecords(
        QList<Page>{page(QStringLiteral("discover"), {{QStringLiteral("Featured"), 0, 4},
                                                      {QStringLiteral("Popular Now"), 4, 10},
                                                      {QStringLiteral("New This Week"), 14, 10}}),
                    page(QStringLiteral("landscapes"), {{QStringLiteral("Abstract Motion"), 24, 2},
                                                        {QStringLiteral("Liquid Light"), 26, 2},
                                                        {QStringLiteral("Wildlife"), 28, 2}}),
                    page(QStringLiteral("worlds"), {{QStringLiteral("Night and Deep"), 30, 2},
                                                    {QStringLiteral("Fantasy"), 32, 2},
                                                    {QStringLiteral("Games"), 34, 2}})}));
    saveAtomically(curatorRecordName(), curated);

    // Each of these belongs to its own user; each is whole by itself and written again by a second run.
    saveAtomically(QStringLiteral("_demo-public"),
                   {profileRecord(QStringLiteral("_demo-public"), QStringLiteral("Public Demo"), true,
                                  {names[0], names[1]}, {names[0], names[1], names[2]})});
    saveAtomically(QStringLiteral("_demo-private"),
                   {profileRecord(QStringLiteral("_demo-private"), QStringLiteral("Private Demo"), false, {},
                                  {names[3]})});
    const QString checksum = FileChecksum::sha256(media.first().video).value_or(QString());
    QList<CloudRecord> submissions;
    for (const SubmissionStatus status : allCases<SubmissionStatus>()) {
        SubmissionRecord submission(QStringLiteral("demo-submission-") + toRaw(status));
        // The pending one is whole, so a fresh demo can be reviewed and approved.
        if (status == SubmissionStatus::pending) {
            CloudRecord thumbnail(ThumbnailRecord::recordType(),
                                  CloudRecordID{submission.recordID().recordName + QStringLiteral("-thumbnail")});
            thumbnail.setValue(QStringLiteral("image"), CloudAsset::fromLocalFile(media.first().thumbnail));
            submissions.append(thumbnail);
            submission.setThumbnail(CloudReference{thumbnail.recordID()});
            submission.setAppVersion(QStringLiteral("3"));
            submission.setWidth(1920);
            submission.setHeight(1080);
            submission.setBitrate(12'000'000);
            submission.setDuration(10);
            submission.setType(QStringLiteral("video"));
            submission.setCategoryIdentifier(QStringLiteral("landscape"));
            submission.setTags({QStringLiteral("Aurora"), QStringLiteral("Night Sky")});
        }
        submissions.append(submissionRecord(submission, QStringLiteral("_demo-public"), status,
                                            QStringLiteral("%1-%2").arg(checksum, toRaw(status))));
    }
    saveAtomically(QStringLiteral("_demo-public"), submissions);
    return names;
}

QStringList CloudFixtureBuilder::seedDiscover(const QList<Media>& media)
{
    if (media.isEmpty()) {
        throw SimpleError(QStringLiteral("The Discover set needs media"));
    }
    const QStringList words{"Crimson",  "Verdant", "Amber", "Cobalt", "Silver", "Velvet",   "Golden", "Quiet",
                            "Electric", "Misty",   "Lunar", "Solar",  "Hidden", "Drifting", "Frozen"};
    const QStringList places{"Horizon", "Valley", "Harbour", "Canyon", "Meadow", "Skyline", "Lagoon",
                             "Forest",  "Dunes",  "Glacier", "Reef",   "Tundra", "Summit"};
    QList<CloudRecord> curated;
    QStringList names;
    // `count` vistrels named "<prefix>-NN", numbered on across the whole set for their titles and media.
    const auto vistrels = [&](const QString& prefix, int count, const QStringList& keywords) {
        QList<VistrelRecord> made;
        for (int i = 0; i < count; ++i) {
            const qsizetype n = names.size();
            Vistrel spec;
            spec.name = QStringLiteral("%1-%2").arg(prefix).arg(i, 2, 10, QLatin1Char('0'));
            spec.title =
                words[n % words.size()] + QLatin1Char(' ') + places[(n / words.size() + n) % places.size()];
            spec.keywords = keywords + QStringList{QString::number(i)};
            spec.popularityScore = (n * 37) % 100;
            setMedia(media[n % media.size()]);
            const QList<CloudRecord> records = vistrelRecords(spec);
            curated.append(records);
            made.append(VistrelRecord(records.last()));
            names.append(spec.name);
        }
        return made;
    };
    const QList<VistrelRecord> trending = vistrels(QStringLiteral("trending"), 25, {"trending"});
    const QList<VistrelRecord> picks = vistrels(QStringLiteral("picks"), 12, {"calm"});
    const QList<VistrelRecord> loops = vistrels(QStringLiteral("loops"), 13, {"loop"});
    const QList<VistrelRecord> city = vistrels(QStringLiteral("city"), 12, {"city"});
    const QList<VistrelRecord> nature = vistrels(QStringLiteral("nature"), 14, {"nature"});
    const QList<VistrelRecord> fresh = vistrels(QStringLiteral("new"), 12, {"new"});
    const QList<VistrelRecord> anime = vistrels(QStringLiteral("anime"), 12, {"anime"});
    const QList<VistrelRecord> games = vistrels(QStringLiteral("games"), 12, {"gaming"});
    curated.append(catalogRecords(QList<Page>{
        {QStringLiteral("discover"),
         {},
         {{QStringLiteral("discover_trending"), QStringLiteral("Trending Now"), trending, std::nullopt},
          {QStringLiteral("staff_picks"), QStringLiteral("Staff Picks"), picks, std::nullopt},
          {QStringLiteral("calm_loops"), QStringLiteral("Calm Loops"), loops,
           QStringLiteral("/search/calm")}}},
        {QStringLiteral("explore"),
         {},
         {{QStringLiteral("discover_new"), QStringLiteral("New Arrivals"), fresh,
           QStringLiteral("/vistrels/newest")},
          {QStringLiteral("city_lights"), QStringLiteral("City Lights"), city, std::nullopt},
          {QStringLiteral("nature_escapes"), QStringLiteral("Nature Escapes"), nature, std::nullopt}}},
        {QStringLiteral("discover_interest_anime"),
         {},
         {{QStringLiteral("anime_worlds"), QStringLiteral("Anime Worlds"), anime, std::nullopt}}},
        {QStringLiteral("for_players"),
         {QStringLiteral("gaming")},
         {{QStringLiteral("game_scenes"), QStringLiteral("Game Scenes"), games, std::nullopt}}}}));
    saveAtomically(curatorRecordName(), curated);
    return names;
}

void CloudFixtureBuilder::saveAtomically(const QString& userRecordName, const QList<CloudRecord>& records)
{
    const QString previous = database_.currentUserRecordID().recordName;
    database_.setCurrentUserRecordName(userRecordName);
    const CloudModifyResult result = database_.modify(records, {}, CloudSavePolicy::allKeys, true);
    database_.setCurrentUserRecordName(previous);
    if (result.error) {
        throw *result.error;
    }
}
