#include "BulkCloudSeeder.h"

#include "CloudFixtureBuilder.h"
#include "PeriodStatsRecord.h"
#include "SimpleError.h"
#include "ThumbnailRecord.h"
#include "VistrelRecord.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>
#include <cmath>

namespace {

constexpr int batchSize = 400;

// What the catalog pages filter and search by, spread over the vistrels by their index.
const char* const categories[] = {"abstract", "anime",   "gaming",    "fantasy", "movies-tv",  "music",
                                  "sci-fi",   "animals", "landscape", "sports",  "technology", "other"};
const char* const colors[] = {"red",    "orange", "yellow", "green", "teal", "blue",
                              "purple", "pink",   "brown",  "black", "white"};
const char* const words[] = {"neon",  "ocean", "forest", "city",     "night",  "storm", "desert", "aurora",
                             "space", "retro", "rain",   "mountain", "sunset", "pixel", "river",  "glow"};

} // namespace

BulkCloudSeeder::BulkCloudSeeder(SqliteCloudDatabase& database, quint32 seed)
    : database_(database), seed_(seed), state_(seed)
{
}

int BulkCloudSeeder::popularIndex(int vistrels)
{
    // Log-uniform: the chance of an index falls roughly as one over the index.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    const double uniform = double(state_ >> 11) / double(1ULL << 53);
    return std::min(vistrels - 1, int(std::floor(std::pow(double(vistrels) + 1, uniform))) - 1);
}

void BulkCloudSeeder::saveInBatches(QList<CloudRecord>& records)
{
    for (qsizetype start = 0; start < records.size(); start += batchSize) {
        const CloudModifyResult result = database_.modify(records.mid(start, batchSize), {});
        if (result.error) {
            throw *result.error;
        }
    }
    records.clear();
}

void BulkCloudSeeder::seed(const Counts& counts)
{
    const QString previous = database_.currentUserRecordID().recordName;
    const CloudFixtureBuilder fixtures(database_); // makes the curator an administrator
    database_.setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
    QRandomGenerator random(seed_);

    QTemporaryDir files;
    if (!files.isValid()) {
        throw SimpleError(QStringLiteral("Cannot create a temporary folder"));
    }
    QStringList names;
    QList<CloudRecord> batch;
    for (int i = 0; i < counts.vistrels; ++i) {
        QByteArray identity(16, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(identity.data()), 4);
        const QString name = QUuid::fromRfc4122(identity).toString(QUuid::WithoutBraces).toUpper();
        names.append(name);
        QByteArray contents(assetSize, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(contents.data()), assetSize / 4);
        const QString file = QDir(files.path()).filePath(QStringLiteral("%1.jpg").arg(i));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size()) {
            throw SimpleError(QStringLiteral("Cannot write ") + file);
        }
        out.close();
        // Shaped as the catalog's vistrels: the image in a Thumbnail record the vistrel refers to.
        CloudRecord thumbnail(ThumbnailRecord::recordType(), CloudRecordID{name + QStringLiteral("-thumbnail")});
        thumbnail.setValue(QStringLiteral("image"), CloudAsset::fromLocalFile(file));
        CloudFixtureBuilder::Vistrel spec{
            .name = name,
            .title = QStringLiteral("Vistrel %1").arg(i),
            .keywords = {QStringLiteral("bulk"), QString::fromLatin1(words[i % 16]),
                         QString::fromLatin1(words[(i / 16 + 5) % 16])},
            .colors = {QString::fromLatin1(colors[i % 11]), QString::fromLatin1(colors[(i * 7 + 3) % 11])},
            .category = QString::fromLatin1(categories[i % 12]),
            .popularityScore = qint64((i * 7919) % 100000),
            .withMedia = false};
        VistrelRecord vistrel(fixtures.vistrelRecords(spec).last());
        vistrel.setThumbnail(CloudReference{thumbnail.recordID()});
        batch << thumbnail << vistrel.record();
        if (batch.size() == 2 * batchSize) {
            saveInBatches(batch);
            for (int j = i + 1 - batchSize; j <= i; ++j) {
                QFile::remove(QDir(files.path()).filePath(QStringLiteral("%1.jpg").arg(j)));
            }
        }
    }
    saveInBatches(batch);

    const auto references = [&] {
        QList<CloudReference> list;
        const int length = random.bounded(maximumReferences + 1);
        for (int k = 0; k < length && !names.isEmpty(); ++k) {
            list.append(CloudReference{CloudRecordID{names[popularIndex(int(names.size()))]}});
        }
        return list;
    };
    for (int i = 0; i < counts.profiles; ++i) {
        const QString user = QStringLiteral("_user%1").arg(i, 6, 10, QLatin1Char('0'));
        CloudRecord profile(QStringLiteral("UserProfile"), CloudRecordID{QStringLiteral("profile-") + user});
        profile.setValue(QStringLiteral("user"), CloudReference{CloudRecordID{user}});
        profile.setValue(QStringLiteral("library"), references());
        profile.setValue(QStringLiteral("favorites"), references());
        CloudRecord::SystemFields system;
        system.creatorUserRecordID = CloudRecordID{user};
        profile.setSystemFields(system);
        batch.append(profile);
        if (batch.size() == batchSize) {
            saveInBatches(batch);
        }
    }
    saveInBatches(batch);

    const QDate today = QDate::currentDate();
    for (int day = 0; day < counts.periods; ++day) {
        PeriodStatsRecord period(QStringLiteral("period-") + today.addDays(-day).toString(Qt::ISODate));
        QHash<QString, VistrelStats> stats;
        for (int k = 0; k < std::min<int>(periodEntries, int(names.size())); ++k) {
            stats.insert(names[k], VistrelStats{random.bounded(1000), random.bounded(300)});
        }
        period.setStats(stats);
        batch.append(period.record());
        if (batch.size() == 20) {
            saveInBatches(batch);
        }
    }
    saveInBatches(batch);
    database_.setCurrentUserRecordName(previous);
}
