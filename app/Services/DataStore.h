#pragma once

#include "Bundle.h"
#include "ManagedObjectContext.h"
#include "StoreError.h"

#include <QString>
#include <memory>
#include <optional>

// The local store of the main application and its data root. One instance, made by the services
// container; every local read and write goes through its main-thread `context`.
//
// A store file that is not a database or is damaged is moved aside as "<name>.sqlite.damaged-<UTC
// time>" (with its -wal and -shm files), the load-failure report is logged, and an empty store is
// opened; `damagedStoreCopy()` then names the copy for the alert. A store of an incompatible model or an
// unreadable one is reported and left untouched, and the constructor throws DataStoreError, as it does
// when the support folder cannot be made.
class DataStore {
public:
    struct StorageOption {
        enum class Kind { custom, user, transient };
        Kind kind = Kind::user;
        QString folder; // for custom

        static StorageOption custom(const QString& folder) { return {Kind::custom, folder}; }
        static StorageOption user() { return {Kind::user, {}}; }
        static StorageOption transient() { return {Kind::transient, {}}; }
    };

    // `user` puts the data root in the support folder named after `bundle`.
    DataStore(const StorageOption& storage, const QString& name, const Bundle& bundle = Bundle::main());

    ManagedObjectContext& context() { return *context_; }
    QString rootUrl() const { return rootUrl_; }
    QString storeUrl() const { return storeUrl_; }
    std::optional<QString> damagedStoreCopy() const { return damagedStoreCopy_; }

    // The load-failure report, logged at the error level.
    static void logPersistentStoreLoadFailure(const StoreError& error, const QString& storeUrl);
    static QString loadFailureReport(const StoreError& error, const QString& storeUrl);
    static QStringList describeFile(const QString& path);
    static QStringList describeError(const StoreError& error, const QString& indent);

private:
    void open();
    QString moveAside();

    QString rootUrl_;
    QString storeUrl_;
    std::unique_ptr<ManagedObjectContext> context_;
    std::optional<QString> damagedStoreCopy_;
};
