#include "RelatedVistrelsViewModel.h"

#include "CloudAsyncDatabase.h"
#include "CloudQuery.h"
#include "VistrelDetailSequence.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

qint64 rawPopularity(const RelatedVistrelsViewModel::RelatedCandidate& candidate)
{
    return candidate.record ? candidate.record->popularityScore() : 0;
}

// Adds the page's usable records that no earlier term or initial item brought.
void addPage(const CloudQueryPage& page, QSet<QString>& seen, QList<RelatedVistrelsViewModel::RelatedCandidate>& pool)
{
    for (const CloudRecordResult& result : page.matchResults) {
        const CloudRecord* found = std::get_if<CloudRecord>(&result.result);
        if (!found) {
            continue;
        }
        const VistrelRecord record(*found);
        if (!record.thumbnail()) {
            continue;
        }
        const QString name = record.recordID().recordName;
        if (seen.contains(name)) {
            continue;
        }
        seen.insert(name);
        pool.append({VistrelCatalogItem(record), record, std::nullopt});
    }
}

} // namespace

RelatedVistrelsViewModel::RelatedVistrelsViewModel(Environment environment, const VistrelRecord& vistrel,
                                                   const QList<VistrelCatalogItem>& initialItems, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), vistrel_(vistrel)
{
    QSet<QString> seen{vistrel.recordID().recordName};
    for (const VistrelCatalogItem& item : initialItems) {
        if (seen.contains(item.vistrelId)) {
            continue;
        }
        seen.insert(item.vistrelId);
        initialItems_.append(item);
    }
    if (initialItems_.size() > initialItemLimit) {
        initialItems_ = initialItems_.first(initialItemLimit);
    }
}

RelatedVistrelsViewModel::~RelatedVistrelsViewModel()
{
    *cancelled_ = true;
}

QStringList RelatedVistrelsViewModel::normalizedKeywords(const QStringList& keywords)
{
    QStringList normalized;
    for (const QString& keyword : keywords) {
        const QString cleaned = keyword.trimmed().toLower();
        if (!cleaned.isEmpty() && !normalized.contains(cleaned)) {
            normalized.append(cleaned);
        }
    }
    return normalized;
}

QStringList RelatedVistrelsViewModel::searchTerms(const VistrelRecord& vistrel)
{
    QStringList terms;
    for (const QString& keyword : normalizedKeywords(vistrel.keywords())) {
        if (keyword.size() >= 2 && terms.size() < searchTermLimit) {
            terms.append(keyword);
        }
    }
    return terms;
}

QList<RelatedVistrelsViewModel::RelatedCandidate>
RelatedVistrelsViewModel::initialCandidates(const QList<VistrelCatalogItem>& items)
{
    QList<RelatedCandidate> candidates;
    for (qsizetype index = 0; index < items.size(); ++index) {
        candidates.append({items[index], items[index].vistrelRecord(), int(index)});
    }
    return candidates;
}

QSet<QString> RelatedVistrelsViewModel::titleTokens(const QString& title)
{
    QSet<QString> tokens;
    QString word;
    const QString lowered = title.toLower();
    for (qsizetype index = 0; index <= lowered.size(); ++index) {
        const QChar character = index < lowered.size() ? lowered.at(index) : QChar();
        if (index < lowered.size() && character.isLetterOrNumber()) {
            word.append(character);
            continue;
        }
        if (word.size() >= 3) {
            tokens.insert(word);
        }
        word.clear();
    }
    return tokens;
}

double RelatedVistrelsViewModel::relatedScore(const RelatedCandidate& candidate, const VistrelRecord& vistrel)
{
    const double prior = candidate.sourceIndex ? std::max(0.0, 2.0 - 0.03 * *candidate.sourceIndex) : 0.0;
    if (!candidate.record) {
        return prior;
    }
    const VistrelRecord& record = *candidate.record;
    const QStringList mine = normalizedKeywords(record.keywords());
    const QStringList currentKeywords = normalizedKeywords(vistrel.keywords());
    const QSet<QString> theirs(currentKeywords.cbegin(), currentKeywords.cend());
    int sharedKeywords = 0;
    for (const QString& keyword : mine) {
        sharedKeywords += theirs.contains(keyword) ? 1 : 0;
    }
    const QSet<QString> words = titleTokens(record.title().value_or(candidate.item.title));
    const QSet<QString> currentWords = titleTokens(vistrel.title().value_or(QString()));
    const qsizetype sharedWords = QSet<QString>(words).intersect(currentWords).size();
    const double popularity =
        0.25 * std::min(10.0, std::log2(double(std::max<qint64>(record.popularityScore(), 0)) + 1));
    return prior + 5.0 * sharedKeywords + 1.5 * double(sharedWords) + popularity;
}

QList<VistrelCatalogItem> RelatedVistrelsViewModel::rankedItems(const QList<RelatedCandidate>& candidates,
                                                                const VistrelRecord& vistrel)
{
    struct Scored {
        const RelatedCandidate* candidate;
        double score;
    };
    QList<Scored> scored;
    for (const RelatedCandidate& candidate : candidates) {
        scored.append({&candidate, relatedScore(candidate, vistrel)});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        const qint64 popularityA = rawPopularity(*a.candidate);
        const qint64 popularityB = rawPopularity(*b.candidate);
        if (popularityA != popularityB) {
            return popularityA > popularityB;
        }
        return a.candidate->sourceIndex.value_or(INT_MAX) < b.candidate->sourceIndex.value_or(INT_MAX);
    });
    QList<VistrelCatalogItem> ranked;
    for (const Scored& entry : scored) {
        if (ranked.size() == shownLimit) {
            break;
        }
        ranked.append(entry.candidate->item);
    }
    return ranked;
}

void RelatedVistrelsViewModel::load()
{
    if (hasLoaded_) {
        return;
    }
    hasLoaded_ = true;
    const QStringList terms = searchTerms(vistrel_);
    if (terms.isEmpty()) {
        publish(rankedItems(initialCandidates(initialItems_), vistrel_));
        return;
    }
    fetchRelated(terms);
}

QCoro::Task<> RelatedVistrelsViewModel::fetchRelated(const QStringList& keywords)
{
    // Everything the load reads is copied here: only publishing touches the model, and only while it lives.
    const QStringList terms = keywords;
    const std::shared_ptr<bool> cancelled = cancelled_;
    const VistrelRecord vistrel = vistrel_;
    CloudAsyncDatabase* database = environment_.database;
    QSet<QString> seen{vistrel.recordID().recordName};
    QList<RelatedCandidate> pool;
    for (const RelatedCandidate& candidate : initialCandidates(initialItems_)) {
        if (!seen.contains(candidate.item.vistrelId)) {
            seen.insert(candidate.item.vistrelId);
            pool.append(candidate);
        }
    }
    for (const QString& term : terms) {
        if (*cancelled) {
            co_return;
        }
        if (!database) {
            // Without the cloud every query fails: the caller's items are ranked alone.
            break;
        }
        const CloudQuery query{QStringLiteral("Vistrel"),
                               CloudPredicate::anyBeginsWith(QStringLiteral("keywords"), term.toLower()),
                               {CloudSortDescriptor{QStringLiteral("popularityScore"), false}}};
        try {
            QCoro::Task<CloudQueryPage> first = database->query(query, std::nullopt, pageSize);
            CloudQueryPage page = co_await first;
            if (*cancelled) {
                co_return;
            }
            addPage(page, seen, pool);
            while (page.cursor && pool.size() < poolLimit) {
                const CloudQueryCursor cursor = *page.cursor;
                QCoro::Task<CloudQueryPage> next = database->query(cursor, std::nullopt, pageSize);
                page = co_await next;
                if (*cancelled) {
                    co_return;
                }
                addPage(page, seen, pool);
            }
        } catch (const std::exception&) {
            // A failed page ends this term only.
            if (*cancelled) {
                co_return;
            }
        }
        if (pool.size() >= poolLimit) {
            break;
        }
    }
    if (*cancelled) {
        co_return;
    }
    publish(rankedItems(pool, vistrel));
}

void RelatedVistrelsViewModel::publish(const QList<VistrelCatalogItem>& items)
{
    items_ = items;
    hasFinishedLoading_ = true;
    emit finished();
}

QVariantList RelatedVistrelsViewModel::itemList() const
{
    QVariantList list;
    for (const VistrelCatalogItem& item : items_) {
        list.append(QVariantMap{{QStringLiteral("id"), item.vistrelId},
                                {QStringLiteral("vistrelId"), item.vistrelId},
                                {QStringLiteral("title"), item.title},
                                {QStringLiteral("thumbnailId"), item.thumbnailId},
                                {QStringLiteral("previewId"), item.previewId.value_or(QString())}});
    }
    return list;
}

void RelatedVistrelsViewModel::openItem(const QString& vistrelId)
{
    for (const VistrelCatalogItem& item : items_) {
        if (item.vistrelId == vistrelId) {
            openItem(item);
            return;
        }
    }
}

void RelatedVistrelsViewModel::openItem(const VistrelCatalogItem& item)
{
    if (!environment_.replaceLast) {
        return;
    }
    if (const std::optional<VistrelRecord> tapped = item.vistrelRecord()) {
        QList<VistrelRecord> restored;
        for (const VistrelCatalogItem& shown : items_) {
            if (const std::optional<VistrelRecord> record = shown.vistrelRecord()) {
                restored.append(*record);
            }
        }
        environment_.replaceLast(
            restored.size() > 1
                ? BrowserRoute::vistrelDetailSequence(VistrelDetailSequence(restored, tapped->recordID().recordName))
                : BrowserRoute::vistrelDetail(*tapped));
        return;
    }
    fetchAndOpen(environment_, item.vistrelId);
}

QCoro::Task<> RelatedVistrelsViewModel::fetchAndOpen(const Environment& environment, const QString& name)
{
    const Environment running = environment;
    const CloudRecordID recordID{name};
    if (!running.database) {
        co_return;
    }
    try {
        QCoro::Task<CloudRecord> fetching = running.database->fetch(recordID);
        const CloudRecord record = co_await fetching;
        running.replaceLast(BrowserRoute::vistrelDetail(VistrelRecord(record)));
    } catch (const std::exception&) {
        // A record that is gone leaves the tap without effect.
    }
}
