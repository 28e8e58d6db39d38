/*
 * Parses the catalog administration commands, runs them against the services and returns each
 * result as one JSON object. The run method answers "cache" and "dashboard" itself; other commands
 * pass the administrator check if they write, then go through runService to the catalog or table
 * handlers. Malformed command lines throw CommandRefusal, mostly with the usage text, while bad
 * record files throw SimpleError. Handlers are coroutines that await the service calls one after
 * another, and the service must outlive its own background preload.
 */
#include "CatalogCommands.h"

#include "CatalogAdminService.h"
#include "CommandRefusal.h"
#include "DashboardService.h"
#include "SimpleError.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace {

// The names that handles() accepts. A new name also needs a branch in run or runService, otherwise
// it ends in the usage refusal.
const QStringList commands{"catalog",     "search-index", "keywords", "categories",
                           "resolutions", "dashboard",    "cache"};

// Being noreturn, it can end a coroutine branch that has no value to return.
[[noreturn]] void refuseUsage()
{
    throw CommandRefusal{CatalogCommands::usage()};
}

// The count includes the verb: for "catalog pages" the arguments are just "pages", so the expected
// count is 1.
void expectNoMore(const QStringList& arguments, qsizetype used)
{
    if (arguments.size() != used) {
        refuseUsage();
    }
}

// An absent date becomes an explicit null, so the key stays in the output. Present dates are
// converted to UTC first, which makes them comparable whatever zone they were stored in.
QJsonValue dateJson(const std::optional<QDateTime>& date)
{
    return date ? QJsonValue(date->toUTC().toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null);
}

// Gives only the names held in the references, in their stored order; nothing is fetched.
QJsonArray referenceNames(const QList<CloudReference>& references)
{
    QJsonArray names;
    for (const CloudReference& reference : references) {
        names.append(reference.recordID.recordName);
    }
    return names;
}

QJsonObject sectionJson(const ShelfSectionRecord& section)
{
    QJsonObject object{{"recordName", section.recordID().recordName},
                       {"identifier", section.identifier()},
                       {"title", section.title()},
                       {"style", section.style()},
                       {"vistrels", referenceNames(section.vistrels())}};
    // Unlike the dates in the cache report, absent optional fields are left out rather than
    // written as null.
    if (section.detailRoute()) {
        object.insert("detailRoute", *section.detailRoute());
    }
    if (section.detailTitle()) {
        object.insert("detailTitle", *section.detailTitle());
    }
    return object;
}

// Sections appear here as record names. The "show" verb later replaces them with full section
// objects.
QJsonObject pageJson(const CatalogPageRecord& page)
{
    return {{"recordName", page.recordID().recordName},
            {"identifier", page.identifier()},
            {"title", page.title()},
            {"symbol", page.symbol()},
            {"matchingInterests", QJsonArray::fromStringList(page.matchingInterests())},
            {"sections", referenceNames(page.sections())}};
}

// The keys are the ones "save" reads, so a listed object can be edited and passed back in a file.
QJsonObject categoryJson(const CategoryRecord& category)
{
    return {{"recordName", category.recordID().recordName},
            {"name", category.name()},
            {"symbol", category.symbol()},
            {"identifier", category.identifier()}};
}

// As with categories, these keys must stay in step with those read by "save". Here the sizes and
// the display order must be whole numbers.
QJsonObject resolutionJson(const ResolutionRecord& resolution)
{
    return {{"recordName", resolution.recordID().recordName},
            {"name", resolution.name()},
            {"symbol", resolution.symbol()},
            {"identifier", resolution.identifier()},
            {"minWidth", resolution.minWidth()},
            {"minHeight", resolution.minHeight()},
            {"displayOrder", resolution.displayOrder()}};
}

// Describes the section and page definitions held by the service, not the stored records, so it
// needs no awaiting.
QJsonObject definitionsJson(const CatalogAdminService& service)
{
    QJsonArray sections;
    for (const CatalogAdminService::SectionDefinition& section : service.sectionDefinitions()) {
        QJsonObject object{{"identifier", section.identifier},
                           {"title", section.title},
                           {"style", section.style},
                           {"limit", section.limit},
                           {"assemblyOrder", section.assemblyOrder}};
        using Kind = CatalogAdminService::SectionDefinition::Matcher::Kind;
        // Matchers with data become an object, such as {"category": ...}, and those without become
        // a plain string, such as "newest". A reader of this output has to accept both forms.
        switch (section.matcher.kind) {
        case Kind::category:
            object.insert("matcher", QJsonObject{{"category", section.matcher.category}});
            break;
        case Kind::keywords:
            object.insert("matcher",
                          QJsonObject{{"keywords", QJsonArray::fromStringList(section.matcher.keywords)}});
            break;
        case Kind::trending:
            object.insert("matcher", "trending");
            break;
        case Kind::newest:
            object.insert("matcher", "newest");
            break;
        }
        if (section.browseQuery) {
            object.insert("detailRoute", section.browseQuery->route());
        }
        sections.append(object);
    }
    QJsonArray pages;
    for (const CatalogAdminService::PageDefinition& page : service.pageDefinitions()) {
        QStringList interests;
        for (const VistrelInterest interest : page.matchingInterests) {
            interests.append(toRaw(interest));
        }
        // Pages refer to sections by identifier, which matches the "identifier" of the entries in
        // the sections array above.
        pages.append(QJsonObject{{"identifier", page.identifier},
                                 {"title", page.title},
                                 {"symbol", page.symbol},
                                 {"matchingInterests", QJsonArray::fromStringList(interests)},
                                 {"sections", QJsonArray::fromStringList(page.sectionIdentifiers)}});
    }
    return {{"sections", sections}, {"pages", pages}};
}

// The table file: a JSON array of objects, each with the record's fields and, for an existing record,
// its "recordName". Anything else is refused before anything is read or written.
QJsonArray tableFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw SimpleError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // An empty file fails as a parse error. An object fails too, so the output of "list", which
    // wraps its array under the table name, must be reduced to the array first.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        throw SimpleError(QStringLiteral("%1 is not a JSON array of records").arg(path));
    }
    return document.array();
}

// Reads a required string. A missing key yields an undefined value and is refused like a wrong
// type, but an empty string passes. The index counts from 0 and serves only the message.
QString text(const QJsonObject& object, const QString& key, int index)
{
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        throw SimpleError(QStringLiteral("Record %1: \"%2\" must be a string").arg(index).arg(key));
    }
    return value.toString();
}

qint64 integer(const QJsonObject& object, const QString& key, int index)
{
    const QJsonValue value = object.value(key);
    // For a fraction toInteger returns 0, so 1.5 is compared with 0 and refused, while 1080.0
    // equals 1080 and passes. Missing keys and numbers written as strings fail the isDouble test.
    if (!value.isDouble() || value.toDouble() != double(value.toInteger())) {
        throw SimpleError(QStringLiteral("Record %1: \"%2\" must be a whole number").arg(index).arg(key));
    }
    return value.toInteger();
}

// The stored record to edit, or a new one of the type named by a fresh upper-case UUID.
QCoro::Task<CloudRecord> recordToEdit(CloudKitManager& manager, const QJsonObject& object,
                                      const QString& type, int index)
{
    // Reference parameters may refer to temporaries of the caller, so they are copied into the
    // coroutine before its first suspension. The manager stays a reference and must live until the
    // task ends.
    const QJsonObject entry = object;
    const QString recordType = type;
    if (!entry.contains("recordName")) {
        co_return CloudRecord(recordType);
    }
    const QString name = text(entry, "recordName", index);
    auto fetching = manager.database().fetch(CloudRecordID{name});
    const CloudRecord stored = co_await fetching;
    // Record names alone do not tell the table. Without this check "categories save" could write
    // category fields into a resolution record.
    if (stored.recordType() != recordType) {
        throw SimpleError(
            QStringLiteral("Record '%1' is a %2, not a %3").arg(name, stored.recordType(), recordType));
    }
    // The whole stored record is returned, so fields that the caller does not set keep their
    // values.
    co_return stored;
}

// Writes the readable report to stderr, apart from the JSON object that run returns.
void printDashboard(const QList<DashboardService::ResolutionTierStats>& tiers,
                    const QList<DashboardService::FormatStats>& formats)
{
    QString report = QStringLiteral("Resolution tiers\n");
    for (const DashboardService::ResolutionTierStats& tier : tiers) {
        // The width of -10 pads the name on the right to ten characters, so the counts line up. A
        // longer name is not cut; it pushes its count to the right.
        report += QStringLiteral("  %1 %2\n").arg(tier.tier, -10).arg(tier.count);
    }
    report += QStringLiteral("Formats\n");
    for (const DashboardService::FormatStats& format : formats) {
        report += QStringLiteral("  %1 %2\n").arg(format.format, -10).arg(format.count);
    }
    std::fputs(report.toUtf8().constData(), stderr);
}

// Summarises the three cache files by dates and entry counts, without their contents. The rebuild
// commands return it as well, so their output shows the cache after the rebuild.
QJsonObject cacheJson(const AdminCatalogCache& cache)
{
    const AdminCatalogCache::BuildState state =
        cache.load(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile());
    const AdminCatalogCache::KeywordCache keywords =
        cache.load(AdminCatalogCache::KeywordCache{}, AdminCatalogCache::keywordCacheFile());
    const AdminCatalogCache::EngagementCache engagement =
        cache.load(AdminCatalogCache::EngagementCache{}, AdminCatalogCache::engagementCacheFile());
    return {{"directory", cache.directory()},
            {"schemaVersion", state.schemaVersion},
            {"lastUserProfileProcessedAt", dateJson(state.lastUserProfileProcessedAt)},
            {"lastSearchIndexRebuildAt", dateJson(state.lastSearchIndexRebuildAt)},
            {"lastKeywordsRebuildAt", dateJson(state.lastKeywordsRebuildAt)},
            {"keywordSnapshots", keywords.snapshotsByVistrelID.size()},
            {"userSnapshots", engagement.userSnapshots.size()},
            {"vistrelStats", engagement.vistrelStats.size()}};
}

// Handles "catalog"; the first argument is the verb and the rest are its options. An unknown verb
// falls through to the usage refusal at the end.
QCoro::Task<QJsonObject> runCatalog(CatalogAdminService& service, const QStringList& arguments)
{
    const QStringList rest = arguments;
    if (rest.isEmpty()) {
        refuseUsage();
    }
    const QString verb = rest[0];
    if (verb == "rebuild") {
        QStringList curated;
        bool preserve = false;
        // Starts after the verb. "--curated" may be repeated and takes the next argument as its
        // value, so "--curated A --curated B" collects A and B in order; as the last word, without
        // a value, it is refused.
        for (qsizetype i = 1; i < rest.size(); ++i) {
            if (rest[i] == "--preserve-trending") {
                preserve = true;
            } else if (rest[i] == "--curated" && i + 1 < rest.size()) {
                curated.append(rest[++i]);
            } else {
                refuseUsage();
            }
        }
        auto rebuilding = service.rebuildCatalog(curated, preserve);
        co_await rebuilding;
        co_return QJsonObject{{"catalog", service.mainCatalogID()}, {"rebuilt", true}};
    }
    if (verb == "rebuild-page") {
        // The page ID is required and sits at position 1, so the options are read from position 2.
        if (rest.size() < 2) {
            refuseUsage();
        }
        QString catalog = service.mainCatalogID();
        bool preserve = false;
        for (qsizetype i = 2; i < rest.size(); ++i) {
            if (rest[i] == "--preserve-trending") {
                preserve = true;
            } else if (rest[i] == "--catalog" && i + 1 < rest.size()) {
                // The last "--catalog" wins if it is given more than once; without it the main
                // catalog is used.
                catalog = rest[++i];
            } else {
                refuseUsage();
            }
        }
        auto rebuilding = service.rebuildCatalogPage(rest[1], CloudRecordID{catalog}, preserve);
        co_await rebuilding;
        co_return QJsonObject{{"catalog", catalog}, {"page", rest[1]}, {"rebuilt", true}};
    }
    if (verb == "show") {
        QString name = service.mainCatalogID();
        // Accepts exactly "show" or "show --catalog NAME". A "--catalog" without a name has two
        // arguments, matches neither form and is refused by the count check.
        if (rest.size() == 3 && rest[1] == "--catalog") {
            name = rest[2];
        } else {
            expectNoMore(rest, 1);
        }
        auto reading = service.fetchCatalog(CloudRecordID{name});
        const CatalogRecord catalog = co_await reading;
        auto readingPages = service.fetchPages(catalog);
        const QList<CatalogPageRecord> pages = co_await readingPages;
        QJsonArray shownPages;
        for (const CatalogPageRecord& page : pages) {
            // Sections are fetched page by page, each fetch awaited before the next, so the output
            // keeps the order of the pages.
            auto readingSections = service.fetchSections(page);
            const QList<ShelfSectionRecord> sections = co_await readingSections;
            QJsonObject object = pageJson(page);
            QJsonArray shownSections;
            for (const ShelfSectionRecord& section : sections) {
                shownSections.append(sectionJson(section));
            }
            // Inserting an existing key replaces its value, so the record names from pageJson give
            // way to the full sections.
            object.insert("sections", shownSections);
            shownPages.append(object);
        }
        co_return QJsonObject{{"recordName", catalog.recordID().recordName},
                              {"identifier", catalog.identifier()},
                              {"pages", shownPages}};
    }
    if (verb == "pages") {
        expectNoMore(rest, 1);
        auto reading = service.fetchCatalogPages();
        const QList<CatalogPageRecord> pages = co_await reading;
        QJsonArray shown;
        for (const CatalogPageRecord& page : pages) {
            shown.append(pageJson(page));
        }
        co_return QJsonObject{{"pages", shown}};
    }
    if (verb == "definitions") {
        expectNoMore(rest, 1);
        co_return definitionsJson(service);
    }
    refuseUsage();
}

// Serves both tables with one set of verbs. Any name other than "categories" is treated as
// resolutions, so the caller must pass only these two.
QCoro::Task<QJsonObject> runTable(CatalogAdminService& service, const CatalogCommands::Context& context,
                                  const QString& table, const QStringList& arguments)
{
    const QString name = table;
    const QStringList rest = arguments;
    const bool categories = name == "categories";
    const QString type = categories ? CategoryRecord::recordType() : ResolutionRecord::recordType();
    if (rest.size() == 1 && rest[0] == "list") {
        QJsonArray shown;
        if (categories) {
            auto fetching = service.fetchCategories();
            const QList<CategoryRecord> records = co_await fetching;
            for (const CategoryRecord& record : records) {
                shown.append(categoryJson(record));
            }
        } else {
            auto fetching = service.fetchResolutions();
            const QList<ResolutionRecord> records = co_await fetching;
            for (const ResolutionRecord& record : records) {
                shown.append(resolutionJson(record));
            }
        }
        co_return QJsonObject{{name, shown}};
    }
    // Only categories can be migrated; "resolutions migrate" matches no branch and is refused.
    if (rest.size() == 1 && rest[0] == "migrate" && categories) {
        auto migrating = service.migrateCategoryIdentifiers();
        co_await migrating;
        co_return QJsonObject{{"migrated", true}};
    }
    if (rest.size() == 2 && rest[0] == "save") {
        // The file is read and parsed in full before the first record is fetched.
        const QJsonArray entries = tableFile(rest[1]);
        QList<CategoryRecord> categoryRecords;
        QList<ResolutionRecord> resolutionRecords;
        QJsonArray saved;
        // This loop only fetches and edits copies in memory; saving comes after it. If entry 3 of
        // 5 is invalid, the exception leaves before any of the five is saved.
        for (int i = 0; i < entries.size(); ++i) {
            if (!entries[i].isObject()) {
                throw SimpleError(QStringLiteral("Record %1 is not a JSON object").arg(i));
            }
            const QJsonObject entry = entries[i].toObject();
            auto reading = recordToEdit(context.manager, entry, type, i);
            const CloudRecord record = co_await reading;
            if (categories) {
                // The record is wrapped and its fields are overwritten with those of the entry.
                // Every field is required, even when an existing record is edited, so an entry
                // cannot leave one out to keep its value.
                CategoryRecord category(record);
                category.setName(text(entry, "name", i));
                category.setSymbol(text(entry, "symbol", i));
                category.setIdentifier(text(entry, "identifier", i));
                categoryRecords.append(category);
                // Taken from the edited record, so it includes the name of a newly created one.
                // The caller sees it only if the save below succeeds.
                saved.append(categoryJson(category));
            } else {
                ResolutionRecord resolution(record);
                resolution.setName(text(entry, "name", i));
                resolution.setSymbol(text(entry, "symbol", i));
                resolution.setIdentifier(text(entry, "identifier", i));
                resolution.setMinWidth(integer(entry, "minWidth", i));
                resolution.setMinHeight(integer(entry, "minHeight", i));
                resolution.setDisplayOrder(integer(entry, "displayOrder", i));
                resolutionRecords.append(resolution);
                saved.append(resolutionJson(resolution));
            }
        }
        // All the records of the file go to the service in one call, which is also made for an
        // empty array.
        if (categories) {
            auto saving = service.saveCategories(categoryRecords);
            co_await saving;
        } else {
            auto saving = service.saveResolutions(resolutionRecords);
            co_await saving;
        }
        co_return QJsonObject{{"saved", saved}};
    }
    if (rest.size() == 2 && rest[0] == "delete") {
        const CloudRecordID recordID{rest[1]};
        if (categories) {
            auto deleting = service.deleteCategory(recordID);
            co_await deleting;
        } else {
            auto deleting = service.deleteResolution(recordID);
            co_await deleting;
        }
        co_return QJsonObject{{"deleted", rest[1]}};
    }
    refuseUsage();
}

// Chooses the handler by command name and argument shape. Whatever matches no branch ends in the
// usage refusal.
QCoro::Task<QJsonObject> runService(CatalogAdminService& service, const CatalogCommands::Context& context,
                                    const QString& command, const QStringList& arguments)
{
    const QString name = command;
    const QStringList rest = arguments;
    if (name == "catalog") {
        auto running = runCatalog(service, rest);
        co_return co_await running;
    }
    if (name == "categories" || name == "resolutions") {
        auto running = runTable(service, context, name, rest);
        co_return co_await running;
    }
    // Comparing the whole list requires exactly one argument, so "rebuild" followed by anything
    // else is refused.
    if (name == "search-index" && rest == QStringList{"rebuild"}) {
        auto rebuilding = service.rebuildSearchIndex();
        co_await rebuilding;
        co_return cacheJson(context.cache);
    }
    // The size is tested before the elements are read, which keeps the indexing within the list.
    if (name == "search-index" && rest.size() == 3 && rest[0] == "set-count") {
        bool ok = false;
        const qint64 count = rest[2].toLongLong(&ok);
        // Text such as "12x" and numbers beyond 64 bits both clear ok. The refusal quotes the
        // argument instead of showing the whole usage.
        if (!ok) {
            throw CommandRefusal{QStringLiteral("“%1” is not a count: give a whole number").arg(rest[2])};
        }
        auto setting = service.setSearchIndexCount(rest[1], count);
        co_await setting;
        co_return QJsonObject{{"keyword", rest[1]}, {"count", count}};
    }
    if (name == "keywords" && rest == QStringList{"rebuild"}) {
        auto rebuilding = service.rebuildKeywords();
        co_await rebuilding;
        co_return cacheJson(context.cache);
    }
    refuseUsage();
}

// The key names the label field: the pair ("4K", 7) with the key "tier" becomes {"tier": "4K",
// "count": 7}.
QJsonArray statsJson(const QList<std::pair<QString, qint64>>& entries, const QString& key)
{
    QJsonArray list;
    for (const auto& [name, count] : entries) {
        list.append(QJsonObject{{key, name}, {"count", count}});
    }
    return list;
}

} // namespace

// This text is also the message of most refusals, so it should change together with the forms the
// handlers accept.
QString CatalogCommands::usage()
{
    return QStringLiteral("  catalog rebuild [--curated ID]... [--preserve-trending]\n"
                          "  catalog rebuild-page ID [--catalog NAME] [--preserve-trending]\n"
                          "  catalog show [--catalog NAME]\n"
                          "  catalog pages\n"
                          "  catalog definitions\n"
                          "  search-index rebuild\n"
                          "  search-index set-count KEYWORD N\n"
                          "  keywords rebuild\n"
                          "  categories migrate\n"
                          "  categories|resolutions list|save FILE.json|delete ID\n"
                          "  dashboard [--json]\n"
                          "  cache show");
}

// Tells which commands change stored data; run asks for an administrator on this answer alone. A
// new verb that writes must therefore be added here too.
bool CatalogCommands::isWrite(const QString& command, const QStringList& arguments)
{
    // Unlike indexing, value(0) gives an empty string for an empty list, so a command without
    // arguments is classified without a size check.
    const QString verb = arguments.value(0);
    if (command == "catalog") {
        return verb == "rebuild" || verb == "rebuild-page";
    }
    if (command == "categories" || command == "resolutions") {
        return verb == "save" || verb == "delete" || (command == "categories" && verb == "migrate");
    }
    // These two have no reading verbs, so any arguments count as a write. A mistyped verb is
    // therefore asked for an administrator before it meets the usage refusal.
    return command == "search-index" || command == "keywords";
}

bool CatalogCommands::handles(const QString& command)
{
    return commands.contains(command);
}

// Entry point for every command of this group. The context is kept by reference across
// suspensions, so the caller must keep it alive until the task has finished.
QCoro::Task<QJsonObject> CatalogCommands::run(const Context& context, const QString& command,
                                              const QStringList& arguments)
{
    const QString name = command;
    const QStringList rest = arguments;
    if (name == "cache") {
        // Must come before rest[0] is read: a bare "cache" has no arguments and is refused here.
        expectNoMore(rest, 1);
        if (rest[0] != "show") {
            refuseUsage();
        }
        co_return cacheJson(context.cache);
    }
    if (name == "dashboard") {
        const bool json = rest == QStringList{"--json"};
        if (!json && !rest.isEmpty()) {
            refuseUsage();
        }
        DashboardService dashboard(context.manager);
        auto countingTiers = dashboard.resolutionTierStats();
        const QList<DashboardService::ResolutionTierStats> tiers = co_await countingTiers;
        auto countingFormats = dashboard.formatStats();
        const QList<DashboardService::FormatStats> formats = co_await countingFormats;
        // Without "--json" the report is printed in addition; the JSON object is returned in both
        // cases.
        if (!json) {
            printDashboard(tiers, formats);
        }
        // The two statistics types have different label fields, so both are reduced to name and
        // count pairs for statsJson.
        QList<std::pair<QString, qint64>> tierCounts;
        for (const DashboardService::ResolutionTierStats& tier : tiers) {
            tierCounts.append({tier.tier, tier.count});
        }
        QList<std::pair<QString, qint64>> formatCounts;
        for (const DashboardService::FormatStats& format : formats) {
            formatCounts.append({format.format, format.count});
        }
        co_return QJsonObject{{"tiers", statsJson(tierCounts, "tier")},
                              {"formats", statsJson(formatCounts, "format")}};
    }
    // Runs before the service is built, so an exception from the check leaves before any service
    // work has started.
    if (isWrite(name, rest)) {
        context.requireAdministrator();
    }
    CatalogAdminService service(context.manager, context.cache);
    // The service receives the address of the token in the context, not a copy of the token.
    service.setCancellationToken(&context.token);
    std::optional<QJsonObject> result;
    // The exception is held back so that the wait below happens after failures as well as after
    // successes.
    std::exception_ptr failure;
    try {
        auto running = runService(service, context, name, rest);
        result = co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    // The category preload the service started ends before the service does.
    while (!service.isPreloadFinished()) {
        // Turning the event loop here lets the preload make progress. The coroutine does not
        // suspend while it waits, so the service stays in place until the preload reports its end.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Without a failure the result is set, since runService either returns an object or throws.
    co_return *result;
}
