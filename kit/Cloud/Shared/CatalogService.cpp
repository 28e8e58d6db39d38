#include "CatalogService.h"

#include "CloudKitError.h"
#include "LoadingScope.h"
#include "ShelfSectionRecord.h"
#include "SimpleError.h"
#include "StandardOutput.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <qcoro/qcoronetworkreply.h>

namespace {

const QString vistrelType = QStringLiteral("Vistrel");
const QString popularityKey = QStringLiteral("popularityScore");
const QString creationKey = QStringLiteral("creationDate");
const QString keywordsKey = QStringLiteral("keywords");

CloudSortDescriptor orDefault(const std::optional<CloudSortDescriptor>& sortDescriptor)
{
    return sortDescriptor.value_or(CloudSortDescriptor{creationKey, false});
}

// The server order of a merged prefix query: the order the merge sorts its buffer in, so that a
// prefix's later batches sort after its earlier ones in the merge's order too. Ties end on the record
// name, ascending, in both.
QList<CloudSortDescriptor> mergeOrder(const std::optional<CloudSortDescriptor>& sortDescriptor)
{
    const CloudSortDescriptor by = orDefault(sortDescriptor);
    if (by.key == popularityKey) {
        return {by, CloudSortDescriptor{creationKey, by.ascending}};
    }
    return {CloudSortDescriptor{creationKey, by.ascending}};
}

CloudPredicate joined(const QList<CloudPredicate>& predicates)
{
    if (predicates.isEmpty()) {
        return CloudPredicate::alwaysTrue();
    }
    return predicates.size() == 1 ? predicates.first() : CloudPredicate::all(predicates);
}

QString idDescription(const CloudRecordID& id)
{
    return QStringLiteral("<CKRecordID: recordName=%1, zoneID=%2>").arg(id.recordName, id.zoneName);
}

void printLines(const QStringList& lines)
{
    for (const QString& line : lines) {
        StandardOutput::print(line);
    }
}

CloudQuery allOf(const QString& recordType)
{
    return CloudQuery{recordType, CloudPredicate::alwaysTrue(), {}};
}

} // namespace

CatalogService::CatalogService(CloudKitManager& manager, QObject* parent) : QObject(parent), manager_(manager)
{
}

void CatalogService::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged(loading);
    }
}

void CatalogService::requireAccount()
{
    if (!manager_.isAvailable()) {
        throw CloudKitError(CloudKitError::Case::accountNotAvailable);
    }
}

QCoro::Task<QList<CloudRecord>> CatalogService::queryAll(CloudQuery query)
{
    const LoadingScope loading([this](bool on) { setLoading(on); });
    requireAccount();
    try {
        const CloudQueryPage page =
            co_await manager_.database().query(query, std::nullopt, CloudDatabase::maximumResults);
        QList<CloudRecord> records;
        for (const CloudRecordResult& match : page.matchResults) {
            if (const auto* error = std::get_if<CloudError>(&match.result)) {
                throw *error;
            }
            records.append(std::get<CloudRecord>(match.result));
        }
        co_return records;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<std::optional<CatalogRecord>> CatalogService::fetchCatalog(QString recordName)
{
    const LoadingScope loading([this](bool on) { setLoading(on); });
    requireAccount();
    try {
        const CloudRecordID id{recordName};
        const CloudRecord record = co_await manager_.database().fetch(id);
        co_return CatalogRecord(record);
    } catch (const CloudError& error) {
        if (error.errorCode() == CloudError::Code::unknownItem) {
            co_return std::nullopt;
        }
        throw CloudKitError::from(error);
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<QList<CatalogPageRecord>> CatalogService::fetchCatalogPages()
{
    const CloudQuery pagesQuery = allOf(CatalogPageRecord::recordType());
    const QList<CloudRecord> records = co_await queryAll(pagesQuery);
    co_return wrappedRecords<CatalogPageRecord>(records);
}

QCoro::Task<QList<VistrelRecord>> CatalogService::fetchSectionVistrels(QString sectionRecordName)
{
    const LoadingScope loading([this](bool on) { setLoading(on); });
    requireAccount();
    try {
        const CloudRecordID sectionID{sectionRecordName};
        const CloudRecord sectionRecord = co_await manager_.database().fetch(sectionID);
        const ShelfSectionRecord section(sectionRecord);
        QList<CloudRecordID> ids;
        for (const CloudReference& reference : section.vistrels()) {
            ids.append(reference.recordID);
        }
        QList<VistrelRecord> records;
        if (ids.isEmpty()) {
            co_return records;
        }
        const QList<CloudRecordResult> results = co_await manager_.database().fetch(ids);
        for (const CloudRecordResult& result : results) {
            if (const auto* record = std::get_if<CloudRecord>(&result.result)) {
                records.append(VistrelRecord(*record));
            }
        }
        co_return records;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<QList<VistrelRecord>> CatalogService::searchVistrels(QString keyword)
{
    const CloudQuery query{vistrelType,
                           CloudPredicate::anyBeginsWith(keywordsKey, keyword.toLower()),
                           {CloudSortDescriptor{creationKey, false}}};
    const QList<CloudRecord> records = co_await queryAll(query);
    co_return wrappedRecords<VistrelRecord>(records);
}

QCoro::Task<QByteArray> CatalogService::fetchData(QUrl url)
{
    // Only web addresses are fetched: a catalog value must not make us read local files.
    if (url.scheme() != QString::fromUtf8("https") && url.scheme() != QString::fromUtf8("http")) {
        throw SimpleError(QString::fromUtf8("Only http and https addresses can be fetched: ") +
                          url.toString());
    }
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
    }
    std::unique_ptr<QNetworkReply> reply(network_->get(QNetworkRequest(url)));
    co_await reply.get();
    // Any answer is returned with its body, an error page too; only a failed transfer is an error.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        throw SimpleError(reply->errorString());
    }
    co_return reply->readAll();
}

QCoro::Task<QList<CategoryRecord>> CatalogService::fetchCategories()
{
    const CloudQuery categoriesQuery = allOf(CategoryRecord::recordType());
    const QList<CloudRecord> records = co_await queryAll(categoriesQuery);
    co_return wrappedRecords<CategoryRecord>(records);
}

QCoro::Task<QList<ResolutionRecord>> CatalogService::fetchResolutions()
{
    CloudQuery query{ResolutionRecord::recordType(), CloudPredicate::alwaysTrue(), {}};
    query.sortDescriptors.append(CloudSortDescriptor{QString::fromUtf8("displayOrder"), true});
    const QList<CloudRecord> records = co_await queryAll(query);
    co_return wrappedRecords<ResolutionRecord>(records);
}

QStringList CatalogService::normalizedKeywordPrefixes(const std::optional<QStringList>& keywords)
{
    QStringList prefixes;
    for (const QString& keyword : keywords.value_or(QStringList())) {
        const QString prefix = keyword.trimmed().toLower();
        if (!prefix.isEmpty() && !prefixes.contains(prefix)) {
            prefixes.append(prefix);
        }
    }
    return prefixes;
}

QStringList CatalogService::categoryIdentifiers(const QSet<VistrelCategory>& categories)
{
    QStringList identifiers;
    for (const VistrelCategory category : categories) {
        identifiers.append(toRaw(category).toLower());
    }
    return identifiers;
}

QStringList CatalogService::resolutionTierNames(const QSet<VistrelResolution>& resolutions)
{
    QStringList names;
    for (const VistrelResolution resolution : resolutions) {
        names.append(toRaw(resolution));
    }
    return names;
}

QList<CloudPredicate>
CatalogService::filterPredicates(const std::optional<QSet<VistrelCategory>>& categories,
                                 const std::optional<QSet<VistrelResolution>>& resolutions,
                                 const std::optional<QSet<VistrelFormat>>& formats,
                                 const std::optional<QStringList>& colors,
                                 const std::optional<QStringList>& motionLevels)
{
    // Every value is a predicate value, bound by the database, never query text.
    QList<CloudPredicate> predicates;
    if (categories && !categories->isEmpty()) {
        predicates.append(
            CloudPredicate::in(QStringLiteral("categoryIdentifier"), categoryIdentifiers(*categories)));
    }
    if (resolutions && !resolutions->isEmpty()) {
        predicates.append(
            CloudPredicate::in(QStringLiteral("resolutionTier"), resolutionTierNames(*resolutions)));
    }
    if (formats && formats->size() == 1) {
        const bool ultrawide = formats->contains(VistrelFormat::ultrawide);
        predicates.append(CloudPredicate::compare(QStringLiteral("aspectRatio"),
                                                  ultrawide ? CloudPredicate::Operator::greaterOrEqual
                                                            : CloudPredicate::Operator::less,
                                                  ultrawideThreshold));
    }
    if (colors && !colors->isEmpty()) {
        // A list field IN a list: any of the record's colours is listed.
        predicates.append(CloudPredicate::in(QStringLiteral("colors"), QList<QString>(*colors)));
    }
    if (motionLevels && !motionLevels->isEmpty()) {
        predicates.append(CloudPredicate::in(QStringLiteral("motionLevel"), QList<QString>(*motionLevels)));
    }
    return predicates;
}

bool CatalogService::recordPrecedes(const VistrelRecord& a, const VistrelRecord& b,
                                    const CloudSortDescriptor& by)
{
    if (by.key == popularityKey) {
        const qint64 left = a.popularityScore();
        const qint64 right = b.popularityScore();
        if (left != right) {
            return by.ascending ? left < right : left > right;
        }
    }
    const QDateTime distantPast =
        QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2, Qt::UTC);
    const QDateTime left = a.creationDate().value_or(distantPast);
    const QDateTime right = b.creationDate().value_or(distantPast);
    if (left != right) {
        return by.ascending ? left < right : left > right;
    }
    return a.recordID().recordName < b.recordID().recordName;
}

QList<VistrelRecord> CatalogService::sortedRecords(QList<VistrelRecord> records,
                                                   const std::optional<CloudSortDescriptor>& sortDescriptor)
{
    const CloudSortDescriptor by = orDefault(sortDescriptor);
    std::stable_sort(records.begin(), records.end(), [&](const VistrelRecord& a, const VistrelRecord& b) {
        return recordPrecedes(a, b, by);
    });
    return records;
}

QCoro::Task<CatalogService::Page> CatalogService::fetchFilteredVistrels(
    std::optional<VistrelPaginationCursor> cursor, int limit, std::optional<QStringList> keywords,
    std::optional<QSet<VistrelCategory>> categories, std::optional<QSet<VistrelResolution>> resolutions,
    std::optional<QSet<VistrelFormat>> formats, std::optional<QStringList> colors,
    std::optional<QStringList> motionLevels, std::optional<CloudSortDescriptor> sortDescriptor)
{
    const LoadingScope loading([this](bool on) { setLoading(on); });
    requireAccount();
    try {
        const QStringList prefixes = normalizedKeywordPrefixes(keywords);
        const QList<CloudPredicate> filters =
            filterPredicates(categories, resolutions, formats, colors, motionLevels);
        if (prefixes.size() >= 2) {
            std::optional<MergedState> state;
            if (cursor) {
                if (const auto* merged = std::get_if<MergedState>(&cursor->storage)) {
                    state = *merged;
                }
            }
            Page merged = co_await fetchMergedKeywordPage(prefixes, state, limit, filters, sortDescriptor);
            co_return merged;
        }
        Page page =
            co_await fetchVistrelsPage(singlePrefixQuery(prefixes, filters, cursor, sortDescriptor), limit);
        co_return page;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<CatalogService::Page> CatalogService::fetchFilteredVistrelPages(
    std::function<bool(Page&)> sift, std::optional<VistrelPaginationCursor> cursor, int limit,
    QString keyword, QList<CloudPredicate> filters, std::optional<CloudSortDescriptor> sortDescriptor)
{
    const LoadingScope loading([this](bool on) { setLoading(on); });
    requireAccount();
    try {
        // Written on the worker, read here once the task has ended.
        const auto pages = std::make_shared<Page>();
        const auto failures = std::make_shared<QStringList>();
        auto reading = manager_.database().visitQueryPages(
            singlePrefixQuery(normalizedKeywordPrefixes(QStringList{keyword}), filters, cursor,
                              sortDescriptor),
            limit, collectingPages(std::move(sift), pages, failures));
        co_await reading;
        printLines(*failures);
        co_return *pages;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

CatalogService::QueryStart
CatalogService::singlePrefixQuery(const QStringList& prefixes, QList<CloudPredicate> filters,
                                  const std::optional<VistrelPaginationCursor>& cursor,
                                  const std::optional<CloudSortDescriptor>& sortDescriptor)
{
    if (cursor) {
        if (const auto* own = std::get_if<CloudQueryCursor>(&cursor->storage)) {
            return *own;
        }
    }
    if (!prefixes.isEmpty()) {
        filters.append(CloudPredicate::anyBeginsWith(keywordsKey, prefixes.first()));
    }
    return CloudQuery{vistrelType, joined(filters), QList<CloudSortDescriptor>{orDefault(sortDescriptor)}};
}

CatalogService::Page CatalogService::vistrelPage(const CloudQueryPage& page, QStringList& failures)
{
    Page vistrels;
    vistrels.records.reserve(page.matchResults.size());
    for (const CloudRecordResult& match : page.matchResults) {
        if (const auto* record = std::get_if<CloudRecord>(&match.result)) {
            vistrels.records.append(VistrelRecord(*record));
        } else {
            failures.append(
                QString::fromUtf8("Failed to fetch record %1: %2")
                    .arg(idDescription(match.recordID), std::get<CloudError>(match.result).description()));
        }
    }
    if (page.cursor) {
        vistrels.cursor = VistrelPaginationCursor(*page.cursor);
    }
    return vistrels;
}

std::function<bool(const CloudQueryPage&)>
CatalogService::collectingPages(std::function<bool(Page&)> sift, std::shared_ptr<Page> pages,
                                std::shared_ptr<QStringList> failures)
{
    return [sift = std::move(sift), pages = std::move(pages),
            failures = std::move(failures)](const CloudQueryPage& queried) {
        Page page = vistrelPage(queried, *failures);
        const bool more = sift(page);
        pages->records += page.records;
        pages->cursor = page.cursor;
        return more;
    };
}

QCoro::Task<CatalogService::Page> CatalogService::fetchVistrelsPage(QueryStart from, int limit)
{
    try {
        std::optional<CloudQueryPage> answer;
        if (const auto* cursor = std::get_if<CloudQueryCursor>(&from)) {
            CloudQueryPage continued = co_await manager_.database().query(*cursor, std::nullopt, limit);
            answer = std::move(continued);
        } else {
            CloudQueryPage first =
                co_await manager_.database().query(std::get<CloudQuery>(from), std::nullopt, limit);
            answer = std::move(first);
        }
        QStringList failures;
        Page page = vistrelPage(*answer, failures);
        printLines(failures);
        co_return page;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<CatalogService::KeywordPageResult>
CatalogService::fetchPrefixPage(QString prefix, std::optional<CloudQueryCursor> cursor,
                                CloudPredicate predicate, int limit,
                                std::optional<CloudSortDescriptor> sortDescriptor)
{
    KeywordPageResult result{prefix, {}, std::nullopt};
    try {
        std::optional<CloudQueryPage> answer;
        if (cursor) {
            CloudQueryPage continued = co_await manager_.database().query(*cursor, std::nullopt, limit);
            answer = std::move(continued);
        } else {
            const CloudQuery query{vistrelType, predicate, mergeOrder(sortDescriptor)};
            CloudQueryPage first = co_await manager_.database().query(query, std::nullopt, limit);
            answer = std::move(first);
        }
        QStringList failures;
        result.records = vistrelPage(*answer, failures).records;
        printLines(failures);
        result.cursor = answer->cursor;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
    co_return result;
}

QCoro::Task<CatalogService::Page>
CatalogService::fetchMergedKeywordPage(QStringList prefixes, std::optional<MergedState> given, int limit,
                                       QList<CloudPredicate> filterPredicates,
                                       std::optional<CloudSortDescriptor> sortDescriptor)
{
    const CloudSortDescriptor by = orDefault(sortDescriptor);
    MergedState state;
    state.prefixes = prefixes;
    if (given && given->prefixes == prefixes) {
        state = *given;
    }
    QStringList toQuery;
    for (const QString& prefix : prefixes) {
        if (!given || state.cursorsByPrefix.contains(prefix)) {
            toQuery.append(prefix);
        }
    }

    // A buffered record may be returned once no prefix with more records can still deliver one that
    // sorts before it: each prefix's later batches sort after the last record it delivered.
    const auto returnable = [&](const VistrelRecord& record) {
        for (auto it = state.frontierByPrefix.cbegin(); it != state.frontierByPrefix.cend(); ++it) {
            if (recordPrecedes(it.value(), record, by)) {
                return false;
            }
        }
        return true;
    };
    const auto returnableCount = [&] {
        return std::count_if(state.bufferedRecordsByID.cbegin(), state.bufferedRecordsByID.cend(),
                             returnable);
    };

    while (!toQuery.isEmpty()) {
        std::vector<QCoro::Task<KeywordPageResult>> children;
        for (const QString& prefix : toQuery) {
            QList<CloudPredicate> predicates = filterPredicates;
            predicates.append(CloudPredicate::anyBeginsWith(QString::fromUtf8("keywords"), prefix));
            const auto cursor = state.cursorsByPrefix.constFind(prefix);
            children.push_back(fetchPrefixPage(
                prefix, cursor == state.cursorsByPrefix.cend() ? std::nullopt : std::optional(*cursor),
                joined(predicates), limit, sortDescriptor));
        }
        // Every child runs to its end before a failure is passed on.
        QList<KeywordPageResult> results;
        std::exception_ptr failure;
        for (auto& child : children) {
            try {
                KeywordPageResult result = co_await std::move(child);
                results.append(std::move(result));
            } catch (...) {
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        bool allEmpty = true;
        for (const KeywordPageResult& result : results) {
            allEmpty = allEmpty && result.records.isEmpty();
            if (result.cursor) {
                state.cursorsByPrefix.insert(result.prefix, *result.cursor);
                if (!result.records.isEmpty()) {
                    state.frontierByPrefix.insert(result.prefix, result.records.last());
                }
            } else {
                state.cursorsByPrefix.remove(result.prefix);
                state.frontierByPrefix.remove(result.prefix);
            }
            for (const VistrelRecord& record : result.records) {
                const QString key = record.recordID().recordName;
                if (!state.emittedRecordIDs.contains(key)) {
                    state.bufferedRecordsByID.insert(key, record);
                }
            }
        }
        if (allEmpty || returnableCount() >= limit || state.cursorsByPrefix.isEmpty()) {
            break;
        }
        toQuery = prefixes;
        toQuery.removeIf([&](const QString& prefix) { return !state.cursorsByPrefix.contains(prefix); });
    }

    Page page;
    for (const VistrelRecord& record : sortedRecords(state.bufferedRecordsByID.values(), by)) {
        if (page.records.size() >= limit || !returnable(record)) {
            break;
        }
        page.records.append(record);
    }
    for (const VistrelRecord& record : page.records) {
        state.emittedRecordIDs.insert(record.recordID().recordName);
        state.bufferedRecordsByID.remove(record.recordID().recordName);
    }
    if (!state.bufferedRecordsByID.isEmpty() || !state.cursorsByPrefix.isEmpty()) {
        page.cursor = VistrelPaginationCursor(state);
    }
    co_return page;
}
