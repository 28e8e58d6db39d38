// vistrel-cloud: a developer command over the cloud services and an embedded database folder. Every form
// prints JSON on standard output; bad input ends with one line on standard error and a non-zero status.
#include "AppLogger.h"
#include "AwaitTask.h"
#include "BulkCloudSeeder.h"
#include "CatalogService.h"
#include "CloudFixtureBuilder.h"
#include "CloudKitError.h"
#include "DownloadManager.h"
#include "EmbeddedCloudContainer.h"
#include "IdentifierValidator.h"
#include "Preferences.h"
#include "ProfileSeeder.h"
#include "ShelfSectionRecord.h"
#include "SimpleError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>
#include <unistd.h>

namespace {

const char* const usage =
    "usage: vistrel-cloud --db DIR [--as USER] (seed-demo | seed-discover | seed-bulk N [--profiles P] "
    "[--periods D] | seed-profiles | profile NAME | pages | query [--category C] [--keyword K]... [--sort S] "
    "[--limit N] | download ID OUTDIR)";

// Standard output carries only JSON; the services' progress lines go to standard error.
FILE* json = stdout;

void print(const QJsonValue& value)
{
    const QByteArray text = value.isObject() ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    std::fputs(text.constData(), ::json);
    std::fputc('\n', ::json);
    std::fflush(::json);
}

QJsonObject vistrelJson(const VistrelRecord& vistrel)
{
    return QJsonObject{
        {"recordName", vistrel.recordID().recordName},
        {"title", vistrel.title().value_or(QString())},
        {"category", vistrel.categoryIdentifier().value_or(QString())},
        {"resolutionTier", vistrel.resolutionTier().value_or(QString())},
        {"aspectRatio", vistrel.aspectRatio().value_or(0)},
        {"keywords", QJsonArray::fromStringList(vistrel.keywords())},
        {"colors", QJsonArray::fromStringList(vistrel.colors())},
        {"popularityScore", vistrel.popularityScore()},
        {"created", vistrel.creationDate() ? vistrel.creationDate()->toString(Qt::ISODateWithMs) : QString()},
    };
}

int run(const QStringList& arguments)
{
    if (arguments.size() < 3 || arguments[0] != QStringLiteral("--db")) {
        throw SimpleError(QString::fromLatin1(usage));
    }
    const QString folder = QFileInfo(arguments[1]).absoluteFilePath();
    // The acting user, for reading as another user would.
    std::optional<QString> actingUser;
    qsizetype commandAt = 2;
    if (arguments[2] == QStringLiteral("--as")) {
        if (arguments.size() < 5) {
            throw SimpleError(QString::fromLatin1(usage));
        }
        validateIdentifier(arguments[3]);
        actingUser = arguments[3];
        commandAt = 4;
    }
    const QString command = arguments[commandAt];
    const QStringList rest = arguments.mid(commandAt + 1);

    CloudKitManager manager([folder] {
        return std::make_unique<EmbeddedCloudContainer>(CloudKitManager::containerIdentifier(), folder);
    });
    auto& container = static_cast<EmbeddedCloudContainer&>(manager.container());
    awaitTask(manager.checkAvailability(1));
    // Through the container first, so that the database holds the read rules before anyone reads.
    container.publicCloudDatabase();
    if (actingUser) {
        container.container().embeddedDatabase().setCurrentUserRecordName(*actingUser);
    }
    if (command == QStringLiteral("seed-profiles") && rest.isEmpty()) {
        QStringList thumbnails;
        for (const CloudFixtureBuilder::Media& media :
             CloudFixtureBuilder::demoMedia(QCoreApplication::applicationDirPath() + QStringLiteral("/demo-media"))) {
            thumbnails.append(media.thumbnail);
        }
        print(ProfileSeeder(container.container().embeddedDatabase(), thumbnails).seed());
        return 0;
    }
    if (command == QStringLiteral("profile") && rest.size() == 1) {
        validateIdentifier(rest[0]);
        print(ProfileSeeder(container.container().embeddedDatabase()).profile(rest[0]));
        return 0;
    }

    // Both sets' media are made at build time beside this program.
    const bool demo = command == QStringLiteral("seed-demo");
    if ((demo || command == QStringLiteral("seed-discover")) && rest.isEmpty()) {
        CloudFixtureBuilder builder(container.container().embeddedDatabase());
        const QList<CloudFixtureBuilder::Media> media = CloudFixtureBuilder::demoMedia(
            QCoreApplication::applicationDirPath() +
            (demo ? QStringLiteral("/demo-media") : QStringLiteral("/discover-media")));
        const QStringList names = demo ? builder.seedDemo(media) : builder.seedDiscover(media);
        print(QJsonObject{{"seeded", QJsonArray::fromStringList(names)},
                          {"catalog", CloudFixtureBuilder::activeCatalogName()}});
        return 0;
    }
    if (command == QStringLiteral("seed-bulk") && !rest.isEmpty()) {
        const auto number = [](const QString& text) {
            bool ok = false;
            const int value = text.toInt(&ok);
            if (!ok || value < 0) {
                throw SimpleError(QStringLiteral("“%1” is not a count").arg(text));
            }
            return value;
        };
        BulkCloudSeeder::Counts counts;
        counts.vistrels = number(rest[0]);
        for (int i = 1; i < rest.size(); i += 2) {
            if (i + 1 >= rest.size()) {
                throw SimpleError(QString::fromLatin1(usage));
            }
            if (rest[i] == QStringLiteral("--profiles")) {
                counts.profiles = number(rest[i + 1]);
            } else if (rest[i] == QStringLiteral("--periods")) {
                counts.periods = number(rest[i + 1]);
            } else {
                throw SimpleError(QString::fromLatin1(usage));
            }
        }
        BulkCloudSeeder(container.container().embeddedDatabase()).seed(counts);
        print(QJsonObject{
            {"vistrels", counts.vistrels}, {"profiles", counts.profiles}, {"periods", counts.periods}});
        return 0;
    }
    CatalogService catalog(manager);
    if (command == QStringLiteral("pages") && rest.isEmpty()) {
        const std::optional<CatalogRecord> active =
            awaitTask(catalog.fetchCatalog(CloudFixtureBuilder::activeCatalogName()));
        if (!active) {
            throw SimpleError(QStringLiteral("no active catalog “%1” in %2")
                                  .arg(CloudFixtureBuilder::activeCatalogName(), folder));
        }
        QHash<QString, CatalogPageRecord> pagesByName;
        for (const CatalogPageRecord& page : awaitTask(catalog.fetchCatalogPages())) {
            pagesByName.insert(page.recordID().recordName, page);
        }
        QJsonArray pages;
        for (const CloudReference& reference : active->pages()) {
            const auto page = pagesByName.constFind(reference.recordID.recordName);
            if (page == pagesByName.cend()) {
                continue;
            }
            QJsonArray sections;
            for (const CloudReference& section : page->sections()) {
                QJsonArray vistrels;
                for (const VistrelRecord& vistrel :
                     awaitTask(catalog.fetchSectionVistrels(section.recordID.recordName))) {
                    vistrels.append(vistrel.recordID().recordName);
                }
                sections.append(
                    QJsonObject{{"recordName", section.recordID.recordName}, {"vistrels", vistrels}});
            }
            pages.append(QJsonObject{
                {"identifier", page->identifier()}, {"title", page->title()}, {"sections", sections}});
        }
        print(QJsonObject{{"catalog", active->identifier()}, {"pages", pages}});
        return 0;
    }
    if (command == QStringLiteral("query")) {
        QStringList keywords;
        QSet<VistrelCategory> categories;
        std::optional<CloudSortDescriptor> sort;
        int limit = 60;
        for (int i = 0; i < rest.size(); ++i) {
            const QString& option = rest[i];
            if (i + 1 >= rest.size()) {
                throw SimpleError(QStringLiteral("%1 needs a value").arg(option));
            }
            const QString value = rest[++i];
            if (option == QStringLiteral("--keyword")) {
                keywords.append(value);
            } else if (option == QStringLiteral("--category")) {
                const auto category = fromRaw<VistrelCategory>(value);
                if (!category) {
                    throw SimpleError(QStringLiteral("unknown category “%1”").arg(value));
                }
                categories.insert(*category);
            } else if (option == QStringLiteral("--sort")) {
                if (value != QStringLiteral("popularityScore") && value != QStringLiteral("creationDate")) {
                    throw SimpleError(QStringLiteral("--sort is popularityScore or creationDate"));
                }
                sort = CloudSortDescriptor{value, false};
            } else if (option == QStringLiteral("--limit")) {
                bool ok = false;
                limit = value.toInt(&ok);
                if (!ok || limit < 1 || limit > CloudDatabase::maximumResults) {
                    throw SimpleError(QStringLiteral("--limit is a number from 1 to %1")
                                          .arg(CloudDatabase::maximumResults));
                }
            } else {
                throw SimpleError(QString::fromLatin1(usage));
            }
        }
        std::optional<VistrelPaginationCursor> cursor;
        int number = 0;
        do {
            const CatalogService::Page page = awaitTask(catalog.fetchFilteredVistrels(
                cursor, limit, keywords.isEmpty() ? std::nullopt : std::optional(keywords),
                categories.isEmpty() ? std::nullopt : std::optional(categories), std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, sort));
            QJsonArray records;
            for (const VistrelRecord& vistrel : page.records) {
                records.append(vistrelJson(vistrel));
            }
            print(QJsonObject{{"page", ++number}, {"records", records}, {"more", page.cursor.has_value()}});
            cursor = page.cursor;
        } while (cursor);
        return 0;
    }
    if (command == QStringLiteral("download") && rest.size() == 2) {
        validateIdentifier(rest[0]);
        const QDir target(rest[1]);
        if (!QDir().mkpath(target.path())) {
            throw SimpleError(QStringLiteral("cannot create the folder %1").arg(target.path()));
        }
        UserProfileMigration migration(manager,
                                       Preferences::forDomain(QStringLiteral("com.norvane.vistrel-cloud")));
        ProfileManager profiles(manager, migration);
        DownloadManager downloads(profiles, manager);
        QJsonObject written;
        const DownloadManager::Importer import = [&](const DownloadedFiles& files) -> QCoro::Task<> {
            const QList<std::pair<QString, std::optional<QString>>> parts{
                {"video", files.assetURL},
                {"thumbnail", files.thumbnailURL},
                {"largeThumbnail", files.largeThumbnailURL},
                {"preview", files.previewURL},
                {"largePreview", files.largePreviewURL}};
            for (const auto& [part, file] : parts) {
                if (!file) {
                    continue;
                }
                const QString destination = target.filePath(rest[0] + QLatin1Char('-') + part +
                                                            QLatin1Char('.') + QFileInfo(*file).suffix());
                QFile::remove(destination);
                if (!QFile::rename(*file, destination) && !QFile::copy(*file, destination)) {
                    throw SimpleError(QStringLiteral("cannot write %1").arg(destination));
                }
                written.insert(part, destination);
            }
            co_return;
        };
        const auto progress = [](double fraction) { print(QJsonObject{{"progress", fraction}}); };
        awaitTask(downloads.download(rest[0], progress, import));
        print(QJsonObject{{"downloaded", rest[0]}, {"files", written}});
        return 0;
    }
    throw SimpleError(QString::fromLatin1(usage));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::fflush(stdout);
    json = fdopen(dup(STDOUT_FILENO), "w");
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // Errors are reported once, as the command's own line.
    AppLogger::setSink([](const AppLogger::Entry&) {});
    try {
        return run(app.arguments().mid(1));
    } catch (const Error& error) {
        std::fprintf(stderr, "vistrel-cloud: %s\n", error.localizedDescription().toLocal8Bit().constData());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vistrel-cloud: %s\n", error.what());
    }
    return 1;
}
