#pragma once

#include "AdminJobTest.h"
#include "CloudKitError.h"
#include "ModerationService.h"
#include "RecordBatch.h"

#include <QDeadlineTimer>
#include <QImage>

// A moderation service over a fixture database, with helpers that save submissions, media and
// published records as their owners do, and wait for the service's queues.
class ModerationTest : public AdminJobTest {
protected:
    struct Submission {
        QString author = QStringLiteral("_alice");
        SubmissionStatus status = SubmissionStatus::pending;
        qint64 width = 1920;
        qint64 height = 1080;
        QStringList tags{QStringLiteral("Neon"), QStringLiteral("City")};
        std::optional<QString> categoryIdentifier = QStringLiteral("abstract");
        QString title = QStringLiteral("Neon City");
        bool withThumbnail = true;
        QColor thumbnailColor = Qt::red;
    };

    void SetUp() override
    {
        AdminJobTest::SetUp();
        logged_.clear();
    }
    // The service must outlive its queues' work.
    void TearDown() override { waitForQueues(); }

    CloudRecord saveAs(const QString& user, const CloudRecord& record)
    {
        SqliteCloudDatabase& database = container_->embedded();
        database.setCurrentUserRecordName(user);
        const CloudRecord saved = database.save(record);
        database.setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
        return saved;
    }
    QString pictureFile(const QString& name, const QColor& color)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        const QString file = path(name + QStringLiteral(".png"));
        image.save(file);
        return file;
    }
    CloudReference addThumbnail(const QString& user, const QString& name, const QColor& color)
    {
        CloudRecord thumbnail(QStringLiteral("Thumbnail"), CloudRecordID{name});
        thumbnail.setValue(QStringLiteral("image"), CloudAsset::fromLocalFile(pictureFile(name, color)));
        saveAs(user, thumbnail);
        return CloudReference{CloudRecordID{name}};
    }
    CloudReference addAsset(const QString& user, const QString& name)
    {
        CloudRecord asset(QStringLiteral("Asset"), CloudRecordID{name});
        asset.setValue(QStringLiteral("resource"), CloudAsset::fromLocalFile(writeFile(name, "movie")));
        saveAs(user, asset);
        return CloudReference{CloudRecordID{name}};
    }
    SubmissionRecord addSubmission(const QString& name) { return addSubmission(name, Submission()); }
    SubmissionRecord addSubmission(const QString& name, const Submission& spec)
    {
        SubmissionRecord submission(name);
        submission.setTitle(spec.title);
        submission.setStatus(toRaw(spec.status));
        submission.setAuthor(CloudReference{CloudRecordID{spec.author}});
        submission.setWidth(spec.width);
        submission.setHeight(spec.height);
        submission.setTags(spec.tags);
        submission.setCategoryIdentifier(spec.categoryIdentifier);
        submission.setAppVersion(QStringLiteral("3"));
        submission.setChecksum(QStringLiteral("c-") + name);
        if (spec.withThumbnail) {
            submission.setThumbnail(addThumbnail(spec.author, name + "-thumbnail", spec.thumbnailColor));
        }
        return SubmissionRecord(saveAs(spec.author, submission.record()));
    }
    CloudRecord stored(const QString& name) { return container_->embedded().fetch(CloudRecordID{name}); }
    bool exists(const QString& name)
    {
        try {
            stored(name);
            return true;
        } catch (const CloudError&) {
            return false;
        }
    }
    QList<VistrelRecord> vistrelsOf(const QString& submission)
    {
        QList<VistrelRecord> found;
        for (const VistrelRecord& vistrel : RecordBatch::fetchAll<VistrelRecord>(container_->embedded())) {
            if (vistrel.submission() && vistrel.submission()->recordID.recordName == submission) {
                found << vistrel;
            }
        }
        return found;
    }
    void waitForQueues()
    {
        // A generous limit for a loaded machine; the queues end as soon as their work is done.
        const QDeadlineTimer deadline(120000);
        while (service_.hasBackgroundWork() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        ASSERT_FALSE(service_.hasBackgroundWork());
    }
    // The messages logged, without their tags, emoji and location.
    QStringList loggedMessages(AppLogger::LogType type) const
    {
        QStringList messages;
        for (const AppLogger::Entry& entry : logged_) {
            if (entry.type == type) {
                QString line = entry.line;
                if (!entry.function.isEmpty() && line.contains(entry.function + ' ')) {
                    line = line.mid(line.indexOf(entry.function + ' ') + entry.function.size() + 1);
                } else {
                    line = line.mid(line.indexOf(' ') + 1);
                }
                messages << line;
            }
        }
        return messages;
    }
    QStringList operationNames() const
    {
        QStringList names;
        for (const FaultInjectingCloudDatabase::Operation& operation : container_->faults().operations()) {
            names << operation.name;
        }
        return names;
    }
    template <typename T> CloudKitError::Case failureOf(QCoro::Task<T> task)
    {
        try {
            awaitTask(std::move(task));
        } catch (const CloudKitError& error) {
            lastError_ = error.localizedDescription();
            return error.errorCase();
        }
        ADD_FAILURE() << "the operation succeeded";
        return CloudKitError::Case::duplicateRecord;
    }

    AdminReviewMediaCache reviewCache_{path(QStringLiteral("review-cache"))};
    ModerationService service_{manager_, reviewCache_};
    QString lastError_;
};
