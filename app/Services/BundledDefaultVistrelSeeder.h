#pragma once

#include "Bundle.h"
#include "BundledVistrelManifest.h"
#include "Error.h"
#include "Preferences.h"
#include "StringSetPreferenceBridge.h"

class Library;
class Vistrel;

// The identifier of the default vistrel in the application's resources.
inline const QString bundledDefaultVistrelID = QStringLiteral("3B2922AA-19BD-4D54-B43E-B45EE5DFA56E");

// The nine file locations of one seeding run.
struct SeedResourceURLs {
    QString assetSourceURL;
    QString largeThumbnailSourceURL;
    QString previewSourceURL;
    QString largePreviewSourceURL;
    QString assetDestinationURL;
    QString thumbnailDestinationURL;
    QString largeThumbnailDestinationURL;
    QString previewDestinationURL;
    QString largePreviewDestinationURL;
};

// An error of the seeder's own making: domain "DefaultVistrelSeeder", code 1.
class DefaultVistrelSeederError : public Error {
public:
    explicit DefaultVistrelSeederError(QString message) : message_(std::move(message)) {}
    QString localizedDescription() const override { return message_; }
    QString typeName() const override { return QStringLiteral("DefaultVistrelSeeder"); }
    int code() const override { return 1; }

private:
    QString message_;
};

// Installs the default vistrel from the bundle's resources ("petals/", else the top level) into the
// library and writes its entity, unless the user removed it. Files are copied only when missing or of
// another size, each through a temporary file renamed over the destination; the entity is rewritten only
// when it no longer matches the manifest. Runs synchronously on the main thread.
class BundledDefaultVistrelSeeder {
public:
    using RemovedIdsKey = Preferences::Key<QSet<QString>, StringSetPreferenceBridge>;
    // The identifiers of default vistrels the user removed; the main application's settings share it.
    static const RemovedIdsKey& removedDefaultVistrelIds()
    {
        static const RemovedIdsKey key{QStringLiteral("removedDefaultVistrelIds"), {}};
        return key;
    }

    // `standard` is the main application's standard preferences.
    BundledDefaultVistrelSeeder(Library& library, Preferences& standard, Bundle bundle = Bundle::main());

    // Throws the first error that stops it; files installed before it stay.
    void seed();
    void recordUserRemoval();
    void clearUserRemoval();
    // The same on a standard-preferences object, for the library's delete and import.
    static void recordUserRemoval(Preferences& standard);
    static void clearUserRemoval(Preferences& standard);

private:
    BundledVistrelManifest loadManifest() const;
    QString resolveResourceURL(const QString& name) const;
    bool isAlreadySeeded(const BundledVistrelManifest& manifest, const SeedResourceURLs& urls);
    static bool needsCopy(const QString& source, const QString& destination);
    static bool matches(Vistrel& entity, const BundledVistrelManifest& manifest);
    static void installFile(const QString& source, const QString& destination);
    static void writeData(const QByteArray& data, const QString& destination);
    static void installSmallThumbnail(const QString& largeThumbnail, const QString& destination, bool force);
    void upsertEntity(const BundledVistrelManifest& manifest);

    Library& library_;
    Preferences& standard_;
    Bundle bundle_;
};
