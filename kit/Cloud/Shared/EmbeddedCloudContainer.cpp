/*
 * Puts the embedded container behind the services' interface and prepares its SQLite database
 * before anyone gets it. Both publicCloudDatabase() and userRecordID() reach the database through
 * database(), which applies the roles and read rules on first use. New code here should take the
 * same way and not ask container_ directly.
 */
#include "EmbeddedCloudContainer.h"

#include "FaultInjectingCloudDatabase.h"

#include "CatalogPageRecord.h"
#include "CatalogRecord.h"
#include "CategoryRecord.h"
#include "CuratedListRecord.h"
#include "PeriodStatsRecord.h"
#include "ResolutionRecord.h"
#include "SearchIndexRecord.h"
#include "ShelfSectionRecord.h"
#include "SqliteCloudDatabase.h"
#include "TrendingHistoryRecord.h"
#include "UserProfileRecord.h"

EmbeddedCloudContainer::EmbeddedCloudContainer(QString identifier) : container_(std::move(identifier)) {}

EmbeddedCloudContainer::EmbeddedCloudContainer(QString identifier, QString folder)
    : container_(std::move(identifier), std::move(folder))
{
}

// Defined here because the header only forward-declares FaultInjectingCloudDatabase, and the
// unique_ptr needs the full type to delete it.
EmbeddedCloudContainer::~EmbeddedCloudContainer() = default;

std::optional<QString> EmbeddedCloudContainer::containerIdentifier() const
{
    return container_.containerIdentifier();
}

CloudDatabase& EmbeddedCloudContainer::publicCloudDatabase()
{
    SqliteCloudDatabase& embedded = database();
    const std::optional<std::chrono::milliseconds> delay = answerDelay();
    if (!delay) {
        return embedded;
    }
    // The wrapper is made once and keeps its first delay: if the variable goes from 200 to 500
    // later, calls still wait 200 ms.
    std::call_once(delayApplied_, [&] {
        delayed_ = std::make_unique<FaultInjectingCloudDatabase>(embedded);
        delayed_->setDelay(*delay);
    });
    return *delayed_;
}

std::optional<std::chrono::milliseconds> EmbeddedCloudContainer::answerDelay()
{
    bool isNumber = false;
    const qint64 milliseconds = qEnvironmentVariable("VISTREL_CLOUD_DELAY_MS").trimmed().toLongLong(&isNumber);
    // Unset, "abc" and "1.5" are not whole numbers, and "0" or "-5" ask for no wait, so all give
    // nullopt; " 250 " is trimmed and gives 250 ms.
    if (!isNumber || milliseconds <= 0) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(milliseconds);
}

CloudAccountStatus EmbeddedCloudContainer::accountStatus()
{
    return container_.accountStatus();
}

CloudRecordID EmbeddedCloudContainer::userRecordID()
{
    container_.userRecordID(); // throws without an available account
    return database().currentUserRecordID();
}

QStringList EmbeddedCloudContainer::administratorCreatedRecordTypes()
{
    return {
        PeriodStatsRecord::recordType(), TrendingHistoryRecord::recordType(), CatalogRecord::recordType(),
        CatalogPageRecord::recordType(), ShelfSectionRecord::recordType(),    CuratedListRecord::recordType(),
        SearchIndexRecord::recordType(), CategoryRecord::recordType(),        ResolutionRecord::recordType()};
}

QList<CloudFieldReadRule> EmbeddedCloudContainer::fieldReadRules()
{
    using Fields = UserProfileRecord::Fields;
    return {CloudFieldReadRule{UserProfileRecord::recordType(), Fields::isPublic.key,
                               {Fields::isPublic.key, Fields::user.key}}};
}

SqliteCloudDatabase& EmbeddedCloudContainer::database()
{
    SqliteCloudDatabase& database = container_.embeddedDatabase();
    // If a step throws, the flag stays unset and the next call tries again.
    std::call_once(rolesApplied_, [&] {
        database.setAdministratorCreatedRecordTypes(administratorCreatedRecordTypes());
        const QList<CloudFieldReadRule> stored = database.fieldReadRules();
        for (const CloudFieldReadRule& rule : fieldReadRules()) {
            // The rules are stored in the database, so one kept from an earlier run is not
            // declared again.
            if (!stored.contains(rule)) {
                database.declareFieldReadRule(rule);
            }
        }
    });
    return database;
}
