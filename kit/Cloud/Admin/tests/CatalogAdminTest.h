/*
 * Sets up an administrator's catalog service over an embedded test database, with a trending
 * ranking the test dictates, plus helpers to store records and to read back what a run wrote or
 * logged. A test stores vistrels and curated lists, awaits a service call, then compares rows,
 * names or log lines. The storing and reading helpers go straight to the embedded database, while
 * faults are set through a separate object. The service's preload has to finish before a test body
 * starts, which the set-up waits for.
 */
#pragma once

#include "AdminJobTest.h"
#include "CatalogAdminService.h"
#include "CloudKitError.h"
#include "CuratedListRecord.h"
#include "ModerationService.h"

#include <QMap>

// A trending calculator whose ranking is set by the test: the named vistrels, in order, that the pool
// allows. It remembers the pool it was given.
class ScriptedTrendingCalculator : public TrendingCalculator {
public:
    using TrendingCalculator::TrendingCalculator;

    QCoro::Task<QList<TrendingVistrel>>
    calculateTrendingVistrels(const std::optional<QString>&, const std::optional<QString>&, int limit,
                              const std::optional<QSet<QString>>& allowed) override
    {
        const int wanted = limit;
        // A coroutine keeps only the reference for a reference parameter, so the pool is copied to
        // stay valid while the fetches below suspend.
        const std::optional<QSet<QString>> pool = allowed;
        lastPool = pool;
        QList<TrendingVistrel> result;
        for (const QString& name : ranking) {
            if (result.size() >= wanted) {
                break;
            }
            // Without a pool every name passes. A refused name does not use up the limit: with
            // limit 2, ranking A, B, C and pool {A, C}, the result is A and C.
            if (!pool || pool->contains(name)) {
                auto fetching = manager().database().fetch(CloudRecordID{name});
                const CloudRecord record = co_await fetching;
                result.append(TrendingVistrel{VistrelRecord(record), 0, 0, 0});
            }
        }
        co_return result;
    }

    QStringList ranking;
    // Empty until a calculation runs, and also after one that was given no pool, so tests assert
    // that it is set before looking inside.
    std::optional<QSet<QString>> lastPool;
};

// An administrator's catalog service over a fixture database, with a scripted trending ranking.
class CatalogAdminTest : public AdminJobTest {
protected:
    CatalogAdminTest()
    {
        auto trending = std::make_unique<ScriptedTrendingCalculator>(manager_, cache_, clock_);
        // Taken before the move, since the service owns the calculator afterwards. The pointer is
        // valid for as long as service_ holds it.
        trending_ = trending.get();
        service_ = std::make_unique<CatalogAdminService>(
            manager_, cache_, clock_, std::move(trending),
            std::make_unique<PopularityCalculator>(manager_, cache_, 300, clock_));
    }

    void SetUp() override
    {
        AdminJobTest::SetUp();
        awaitPreload();
    }

    void awaitPreload()
    {
        // Events are pumped while polling because a plain wait on this thread would keep queued
        // work from running.
        while (!service_->isPreloadFinished()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }

    // Callers use designated initializers, which must follow the declaration order, so moving a
    // field here can stop them from compiling.
    struct Spec {
        QString name;
        QString title = QStringLiteral("A title");
        QStringList keywords{};
        QStringList tags{};
        std::optional<QString> category{};
        std::optional<QString> tier{};
        qint64 width = 1920;
        qint64 height = 1080;
        bool thumbnail = true;
        bool preview = true;
    };

    static VistrelRecord vistrel(const Spec& spec)
    {
        VistrelRecord record(spec.name);
        // A null title leaves the field unset, while an empty but non-null one is written.
        if (!spec.title.isNull()) {
            record.setTitle(spec.title);
        }
        record.setKeywords(spec.keywords);
        record.setTags(spec.tags);
        record.setCategoryIdentifier(spec.category);
        record.setResolutionTier(spec.tier);
        record.setWidth(spec.width);
        record.setHeight(spec.height);
        if (spec.thumbnail) {
            // Only the reference is set; no record with this name is stored by these helpers.
            record.setThumbnail(CloudReference{CloudRecordID{spec.name + "-thumbnail"}});
        }
        if (spec.preview) {
            record.setPreview(CloudReference{CloudRecordID{spec.name + "-preview"}});
        }
        return record;
    }

    // Saved one at a time, so each is newer than the one before.
    void store(const QList<Spec>& specs)
    {
        for (const Spec& spec : specs) {
            container_->embedded().save(vistrel(spec).record());
        }
    }

    void storeCuratedList(const QString& identifier, const QString& title, const QStringList& vistrels)
    {
        CuratedListRecord list(QStringLiteral("list-") + identifier);
        list.setIdentifier(identifier);
        list.setTitle(title);
        // The names are not checked, so a list can point at vistrels that do not exist.
        list.setVistrels(references(vistrels));
        container_->embedded().save(list.record());
    }

    // Tests read a record this way even while a fault is set for the same record, as with f-1 in
    // the keyword tests.
    CloudRecord stored(const QString& name) { return container_->embedded().fetch(CloudRecordID{name}); }

    std::optional<CloudRecord> storedIfAny(const QString& name)
    {
        try {
            return stored(name);
        } catch (const CloudError&) {
            // Every CloudError becomes an empty result, not just the one for a missing record.
            return std::nullopt;
        }
    }

    static QStringList names(const QList<CloudReference>& references)
    {
        QStringList result;
        for (const CloudReference& reference : references) {
            result.append(reference.recordID.recordName);
        }
        return result;
    }

    static QStringList names(const QList<VistrelRecord>& records)
    {
        QStringList result;
        for (const VistrelRecord& record : records) {
            result.append(record.recordID().recordName);
        }
        return result;
    }

    // Every record of the type, by name, with its change tag: equal maps mean nothing was written.
    QMap<QString, QString> rows(const QString& recordType)
    {
        QMap<QString, QString> result;
        CloudQuery query{recordType, CloudPredicate::alwaysTrue(), {}};
        CloudQueryPage page = container_->embedded().query(query);
        for (;;) {
            for (const CloudRecordResult& one : page.matchResults) {
                // A result that holds an error instead of a record makes std::get throw, so a
                // partial read cannot pass for a full one.
                const CloudRecord& record = std::get<CloudRecord>(one.result);
                result.insert(record.recordID().recordName, record.recordChangeTag().value_or(QString()));
            }
            if (!page.cursor) {
                return result;
            }
            page = container_->embedded().query(*page.cursor);
        }
    }

    QMap<QString, QString> catalogRows()
    {
        QMap<QString, QString> all;
        for (const QString type : {"Catalog", "CatalogPage", "ShelfSection", "TrendingHistory"}) {
            const QMap<QString, QString> some = rows(type);
            for (auto it = some.cbegin(); it != some.cend(); ++it) {
                // The type goes in front, as in "CatalogPage/discover_base", so that equal names
                // in two types do not overwrite each other.
                all.insert(type + QStringLiteral("/") + it.key(), it.value());
            }
        }
        return all;
    }

    // Whether the messages appear in this order among the logged lines (each within one line).
    ::testing::AssertionResult loggedInOrder(const QStringList& expected) const
    {
        qsizetype at = 0;
        for (const QString& line : expected) {
            while (at < logged_.size() && !logged_[at].line.contains(line)) {
                ++at;
            }
            if (at == logged_.size()) {
                return ::testing::AssertionFailure() << "not logged in order: " << line.toStdString();
            }
            // A matched line is used up, so two expected messages need two lines. Other lines may
            // lie between them, and each call starts again from the first logged line.
            ++at;
        }
        return ::testing::AssertionSuccess();
    }

    qsizetype loggedCount(const QString& line) const
    {
        // The message must end the line, so a message cut short counts as zero. Counting covers
        // everything since logged_ was last cleared.
        return std::count_if(logged_.cbegin(), logged_.cend(),
                             [&line](const AppLogger::Entry& entry) { return entry.line.endsWith(line); });
    }

    ScriptedTrendingCalculator* trending_ = nullptr;
    std::unique_ptr<CatalogAdminService> service_;
};
