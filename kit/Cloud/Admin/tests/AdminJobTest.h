#pragma once

#include "AdminCatalogCache.h"
#include "AppLogger.h"
#include "CloudAssetStore.h"
#include "CloudServicesTest.h"
#include "ManualClock.h"
#include "StandardOutput.h"

#include <QDateTime>

// An administrator's session over a fixture database: the curator acts, the cache lives in the test's
// folder, the clock stands still at the real time until advanced, and printed lines, log entries and
// progress reports are collected.
class AdminJobTest : public CloudServicesTest {
protected:
    AdminJobTest() : clock_(QDateTime::currentDateTimeUtc()), cache_(path(QStringLiteral("cache")), clock_)
    {
        StandardOutput::setSink([this](const QString& line) { printed_.append(line); });
        AppLogger::setSink([this](const AppLogger::Entry& entry) { logged_.append(entry); });
    }
    ~AdminJobTest() override
    {
        StandardOutput::setSink({});
        AppLogger::setSink({});
    }
    void SetUp() override { signInAvailable(CloudFixtureBuilder::curatorRecordName()); }

    std::function<void(const QString&)> collectReports()
    {
        return [this](const QString& text) { reports_.append(text); };
    }
    QStringList warnings() const
    {
        QStringList lines;
        for (const AppLogger::Entry& entry : logged_) {
            if (entry.type == AppLogger::LogType::error && entry.line.contains(QStringLiteral("⚠️"))) {
                lines.append(entry.line);
            }
        }
        return lines;
    }
    QStringList debugLines() const
    {
        QStringList lines;
        for (const AppLogger::Entry& entry : logged_) {
            if (entry.type == AppLogger::LogType::debug) {
                lines.append(entry.line);
            }
        }
        return lines;
    }
    // The stored "popularityScore" of each vistrel that has one.
    QHash<QString, qint64> storedScores()
    {
        QHash<QString, qint64> scores;
        CloudQuery query{QStringLiteral("Vistrel"), CloudPredicate::alwaysTrue(), {}};
        CloudQueryPage page = container_->embedded().query(query, QStringList{"popularityScore"});
        for (;;) {
            for (const CloudRecordResult& result : page.matchResults) {
                const CloudRecord& record = std::get<CloudRecord>(result.result);
                if (const auto score = record.get<qint64>(QStringLiteral("popularityScore"))) {
                    scores.insert(record.recordID().recordName, *score);
                }
            }
            if (!page.cursor) {
                return scores;
            }
            page = container_->embedded().query(*page.cursor, QStringList{"popularityScore"});
        }
    }
    static QList<CloudReference> references(const QStringList& names)
    {
        QList<CloudReference> result;
        for (const QString& name : names) {
            result.append(CloudReference{CloudRecordID{name}});
        }
        return result;
    }
    // Replaces a profile's lists as the curator.
    void editProfile(const QString& user, const QStringList& library, const QStringList& favorites)
    {
        CloudRecord record = container_->embedded().fetch(CloudRecordID{QStringLiteral("profile-") + user});
        record.setValue(QStringLiteral("library"), CloudValue(references(library)));
        record.setValue(QStringLiteral("favorites"), CloudValue(references(favorites)));
        container_->embedded().save(record);
    }
    // Moves the clock to just after the real time, past the dates the database stamped.
    void catchUpClock() { clock_.advance(clock_.now().msecsTo(QDateTime::currentDateTimeUtc()) + 1000); }
    // Another administrator retitles the record just before the next modify call reaches the database.
    void retitleBeforeEachSave(const QString& recordName, const QString& title)
    {
        container_->embedded().setAdministratorRecordNames(
            {CloudFixtureBuilder::curatorRecordName(), "_editor"});
        container_->faults().setBeforeCall([this, recordName, title](const QString& call) {
            if (call != "modify") {
                return;
            }
            SqliteCloudDatabase& database = container_->embedded();
            database.setCurrentUserRecordName("_editor");
            CloudRecord record = database.fetch(CloudRecordID{recordName});
            record.setValue("title", title);
            database.save(record);
            database.setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
        });
    }
    // Gives a record an asset, so that fetching it makes copies.
    void attachAsset(const QString& recordName)
    {
        CloudRecord record = container_->embedded().fetch(CloudRecordID{recordName});
        record.setValue("thumbnail", CloudAsset::fromLocalFile(writeFile(recordName + ".jpg", "picture")));
        container_->embedded().save(record);
    }
    static qsizetype temporaryCopies()
    {
        return QDir(CloudAssetStore::temporaryFolder()).entryList(QDir::Files).size();
    }
    bool printedLine(const QString& line) const { return printed_.contains(line); }

    ManualClock clock_;
    AdminCatalogCache cache_;
    QStringList printed_;
    QList<AppLogger::Entry> logged_;
    QStringList reports_;
};
