// vistrel-catalog: the main application's local catalog from the command line. It opens the data store
// (the user's, or the folder given with --data), synchronises the catalog from the public database,
// shows it, seeds the default vistrel from the bundle, or prepares a vistrel's playable copy. Every form
// prints one JSON object on standard output; a failure prints one line on standard error and exits 1.
// A damaged store moved aside at the open is named on standard error and in the object
// ("damagedStoreCopy").
#include "AppLogger.h"
#include "BundledDefaultVistrelSeeder.h"
#include "Catalog.h"
#include "CatalogManager.h"
#include "CatalogPage.h"
#include "DataStore.h"
#include "Library.h"
#include "Preferences.h"
#include "ProfileManager.h"
#include "ShelfSection.h"
#include "SimpleError.h"
#include "TaskWaiter.h"
#include "UserProfileMigration.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

const char* const usage =
    "usage: vistrel-catalog [--data DIR] (sync [--force] | show | seed-default | prepare ID)";

template <typename T> T wait(QCoro::Task<T> task)
{
    return TaskWaiter::wait(std::move(task),
                            [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50); });
}

QJsonObject catalogJson(Catalog* catalog)
{
    if (!catalog) {
        return {{"catalog", QJsonValue::Null}};
    }
    QJsonArray pages;
    qsizetype sectionCount = 0;
    for (CatalogPage* page : catalog->pages()) {
        QJsonArray sections;
        for (CatalogSection* section : page->sections()) {
            auto* shelf = dynamic_cast<ShelfSection*>(section);
            const std::optional<QList<VistrelCatalogItem>> items =
                shelf ? shelf->vistrelCatalogItems() : std::nullopt;
            sections.append(QJsonObject{{"recordID", section->recordID().value_or(QString())},
                                        {"title", shelf ? shelf->title().value_or(QString()) : QString()},
                                        {"items", items ? int(items->size()) : 0}});
        }
        sectionCount += sections.size();
        pages.append(QJsonObject{{"recordID", page->recordID().value_or(QString())},
                                 {"title", page->title().value_or(QString())},
                                 {"sections", sections}});
    }
    const std::optional<QDateTime> modified = catalog->modificationDate();
    return {{"catalog", catalog->recordID().value_or(QString())},
            {"modificationDate", modified ? modified->toString(Qt::ISODateWithMs) : QString()},
            {"pageCount", pages.size()},
            {"sectionCount", int(sectionCount)},
            {"pages", pages}};
}

// `damagedStoreCopy` names the store moved aside at this open, if it was.
QJsonObject run(const QStringList& arguments, std::optional<QString>& damagedStoreCopy)
{
    QStringList rest = arguments;
    std::optional<QString> dataFolder;
    if (rest.value(0) == QLatin1String("--data") && rest.size() >= 2) {
        dataFolder = rest[1];
        rest = rest.mid(2);
    }
    const QString form = rest.value(0);
    const bool force =
        rest.size() == 2 && form == QLatin1String("sync") && rest[1] == QLatin1String("--force");
    const bool known =
        (form == QLatin1String("sync") && (rest.size() == 1 || force)) ||
        (rest.size() == 1 && (form == QLatin1String("show") || form == QLatin1String("seed-default"))) ||
        (rest.size() == 2 && form == QLatin1String("prepare"));
    if (!known) {
        throw SimpleError(QString::fromLatin1(usage));
    }
    if (dataFolder && !QFileInfo(*dataFolder).isDir()) {
        throw SimpleError(
            QStringLiteral("The data folder %1 does not exist or is not a folder.").arg(*dataFolder));
    }
    DataStore store(dataFolder ? DataStore::StorageOption::custom(*dataFolder)
                               : DataStore::StorageOption::user(),
                    QStringLiteral("Vistrel"));
    Library library(store);
    if (const std::optional<QString> notice = library.damagedStoreNotice()) {
        std::fprintf(stderr, "vistrel-catalog: warning: %s\n", qPrintable(*notice));
        damagedStoreCopy = store.damagedStoreCopy();
    }
    if (form == QLatin1String("prepare")) {
        Vistrel* vistrel = library.fetchVistrel(rest[1]);
        if (!vistrel) {
            throw SimpleError(QStringLiteral("Unable to get Vistrel with id ") + rest[1]);
        }
        library.prepare(*vistrel);
        return {{"prepared", library.cachedAssetURL(*vistrel)}, {"vistrel", vistrel->id()}};
    }
    Preferences standard(QStringLiteral("com.norvane.Vistrel"));
    if (form == QLatin1String("seed-default")) {
        BundledDefaultVistrelSeeder(library, standard).seed();
        Vistrel* vistrel = library.fetchVistrel(bundledDefaultVistrelID);
        return {{"seeded", vistrel != nullptr},
                {"vistrel", bundledDefaultVistrelID},
                {"asset", library.assetURL(bundledDefaultVistrelID)}};
    }
    CloudKitManager& cloud = CloudKitManager::shared();
    UserProfileMigration migration(cloud, standard);
    ProfileManager profiles(cloud, migration);
    CatalogManager manager(library, profiles, cloud, nullptr, false);
    if (form == QLatin1String("sync")) {
        wait(manager.synchronizeCatalog(force));
    }
    return catalogJson(manager.fetchLocalCatalog(false));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    AppLogger::configure(QStringLiteral("com.norvane.Vistrel"), std::nullopt, QStringLiteral("catalog"));
    try {
        std::optional<QString> damagedStoreCopy;
        QJsonObject result = run(app.arguments().mid(1), damagedStoreCopy);
        if (damagedStoreCopy) {
            result.insert(QStringLiteral("damagedStoreCopy"), *damagedStoreCopy);
        }
        std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vistrel-catalog: %s\n", error.what());
        return 1;
    }
}
