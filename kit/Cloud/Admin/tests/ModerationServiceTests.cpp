/*
 * Runs the moderation service against a test container and checks listing, approval, rejection,
 * withdrawal of approval, deletion, author counts and thumbnail colours. Records are seeded and
 * read back directly in the embedded database, while the fault layer logs the service's calls,
 * makes chosen ones fail and can hook in before them. A service call yields a task, which
 * awaitTask runs to its result and failureOf runs to its error case. Approvals and rejections also
 * queue recounts or colour updates that end later, so a test calls waitForQueues before it checks
 * their effect. The operation log is cleared after seeding wherever calls are counted.
 */
#include "ModerationTest.h"

#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <gtest/gtest.h>

namespace {

using Case = CloudKitError::Case;

// Keeps the order of the list, so a comparison with the result also checks how a listing is
// sorted.
QStringList names(const QList<SubmissionRecord>& submissions)
{
    QStringList result;
    for (const SubmissionRecord& submission : submissions) {
        result << submission.recordID().recordName;
    }
    return result;
}

// Listings

class SubmissionListingTest : public ModerationTest {};

// Four submissions in three statuses make a wrong filter show up as an extra or a lacking name.
// The rejected listing has no match and must give an empty list, not an error.
TEST_F(SubmissionListingTest, ListsByStatusNewestFirstAndStrictlyAfterTheDate)
{
    addSubmission("first", {.withThumbnail = false});
    // The pause keeps the two modification dates apart. With equal dates neither the newest-first
    // order nor the date filter further down would have a definite answer.
    QThread::msleep(5);
    addSubmission("second", {.withThumbnail = false});
    addSubmission("gone", {.status = SubmissionStatus::cancelled, .withThumbnail = false});
    addSubmission("done", {.status = SubmissionStatus::approved, .withThumbnail = false});

    EXPECT_EQ(names(awaitTask(service_.fetchPendingSubmissions())), QStringList({"second", "first"}));
    EXPECT_EQ(names(awaitTask(service_.fetchSubmissions(SubmissionStatus::cancelled, std::nullopt))),
              QStringList({"gone"}));
    EXPECT_TRUE(awaitTask(service_.fetchSubmissions(SubmissionStatus::rejected, std::nullopt)).isEmpty());
    // The limit is the modification date of "first" itself. A filter of "at or after" would return
    // it too, so the expected list of "second" alone pins the strict comparison.
    const QDateTime firstModified = *stored("first").modificationDate();
    EXPECT_EQ(names(awaitTask(service_.fetchSubmissions(SubmissionStatus::pending, firstModified))),
              QStringList({"second"}));
    QStringList all = names(awaitTask(service_.fetchAllSubmissions()));
    // Sorted here because this test fixes no order for the listing over all statuses, just its
    // contents.
    all.sort();
    EXPECT_EQ(all, QStringList({"done", "first", "gone", "second"}));
    EXPECT_FALSE(service_.isLoading());
}

// 450 matches come back from two queries, so one page holds fewer than 450 records and the service
// must follow on to the next page and join the results.
TEST_F(SubmissionListingTest, ManyPagesArriveAsOneList)
{
    QList<CloudRecord> records;
    for (int i = 0; i < 450; ++i) {
        // Padded to three digits, so the names run from s000 to s449.
        SubmissionRecord submission(QStringLiteral("s%1").arg(i, 3, 10, QLatin1Char('0')));
        submission.setStatus("pending");
        records << submission.record();
    }
    container_->embedded().modify(records, {});
    // From here the log holds the calls of the listing alone, which makes the exact comparison of
    // operation names possible.
    container_->faults().clearOperations();
    EXPECT_EQ(awaitTask(service_.fetchPendingSubmissions()).size(), 450);
    EXPECT_EQ(operationNames(), QStringList({"query", "query"}));
}

// Two kinds of failure are told apart: a single record that can't be read costs just that record
// and a log line, while a page that can't be read fails the call, since a partial list would look
// complete.
TEST_F(SubmissionListingTest, AFailedRecordIsSkippedAndAFailedPageFailsTheWholeListing)
{
    addSubmission("good", {.withThumbnail = false});
    addSubmission("bad", {.withThumbnail = false});
    container_->faults().failRecord(CloudRecordID{"bad"},
                                    CloudError(CloudError::Code::serverRejectedRequest));
    EXPECT_EQ(names(awaitTask(service_.fetchPendingSubmissions())), QStringList({"good"}));
    EXPECT_EQ(names(awaitTask(service_.fetchAllSubmissions())), QStringList({"good"}));
    // One line for each of the two listings above, as both met the same bad record.
    EXPECT_EQ(printed_.filter(QRegularExpression("^Error fetching record: ")).size(), 2)
        << printed_.join('\n').toStdString();

    // The record failure is lifted first, so that the page failure is the sole cause of what
    // follows.
    container_->faults().clearRecordFailures();
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "all" : "by status");
        // Armed again in each pass, because each pass runs a listing of its own.
        container_->faults().failQueryPage(1, CloudError(CloudError::Code::networkUnavailable));
        EXPECT_EQ(failureOf(all ? service_.fetchAllSubmissions() : service_.fetchPendingSubmissions()),
                  Case::networkUnavailable);
        // The loading state must end on the failing path as well, not just after a result.
        EXPECT_FALSE(service_.isLoading());
    }
}

// The account is checked before anything else. No submission "x" exists, so an operation that
// looked it up first would report a missing record instead, and the log would not stay empty.
TEST_F(SubmissionListingTest, WithoutAnAccountNothingIsAsked)
{
    signOut();
    container_->faults().clearOperations();
    EXPECT_EQ(failureOf(service_.fetchPendingSubmissions()), Case::accountNotAvailable);
    EXPECT_EQ(failureOf(service_.fetchAllSubmissions()), Case::accountNotAvailable);
    EXPECT_EQ(failureOf(service_.approveSubmission("x", std::nullopt, std::nullopt)),
              Case::accountNotAvailable);
    EXPECT_EQ(failureOf(service_.unapproveSubmission("x")), Case::accountNotAvailable);
    EXPECT_EQ(failureOf(service_.deleteSubmission("x", true)), Case::accountNotAvailable);
    EXPECT_EQ(failureOf(service_.rejectSubmission("x", RejectionReason::copyright)),
              Case::accountNotAvailable);
    EXPECT_EQ(failureOf(service_.calculateDominantColors({CloudRecordID{"x"}}, false, {})),
              Case::accountNotAvailable);
    // An empty rejection asks nothing at all, not even the account.
    EXPECT_TRUE(awaitTask(service_.rejectSubmissions({})).failed.isEmpty());
    EXPECT_TRUE(container_->faults().operations().isEmpty());
    EXPECT_FALSE(service_.isLoading());
}

// Approval

class ApprovalTest : public ModerationTest {};

// Follows one approval through both stored records. They are read back from the database, so the
// checks cover what was written and not just the object the call returned.
TEST_F(ApprovalTest, NewRecordCarriesTheSubmissionAndLinksBothWays)
{
    addSubmission(
        "sub",
        {.tags = {"Anime", "cute", "Girl"}, .categoryIdentifier = QString("anime"), .title = "The Café"});
    const VistrelRecord published = awaitTask(service_.approveSubmission("sub", QString("slow"), 72));

    // QUuid::fromString gives a null UUID for text it can't parse, so this checks that the new
    // record is named by a UUID and not after the submission.
    EXPECT_FALSE(QUuid::fromString(published.recordID().recordName).isNull());
    const VistrelRecord vistrel(stored(published.recordID().recordName));
    const SubmissionRecord submission(stored("sub"));
    EXPECT_EQ(submission.status(), "approved");
    EXPECT_EQ(submission.vistrel()->recordID, vistrel.recordID());
    EXPECT_EQ(vistrel.submission()->recordID.recordName, "sub");
    EXPECT_EQ(vistrel.title(), "The Café");
    EXPECT_EQ(vistrel.motionLevel(), "slow");
    EXPECT_EQ(vistrel.qualityScore(), 72);
    // Tags are lowercased, and "anime" and "girl" merge into the single tag "anime girl", while
    // "cute" stays as it is.
    EXPECT_EQ(vistrel.tags(), QStringList({"anime girl", "cute"}));
    // The keywords hold the tags, the single words of the merged tag, and the title in lower case.
    // Accented text appears twice: "The Café" gives "the café" and "the cafe", and its word "café"
    // also gives "cafe". The word "the" gets no entry of its own. Sorting makes the comparison
    // independent of the order in which they are gathered.
    QStringList keywords = vistrel.keywords();
    keywords.sort();
    EXPECT_EQ(keywords,
              QStringList({"anime", "anime girl", "cafe", "café", "cute", "girl", "the cafe", "the café"}));
    EXPECT_EQ(vistrel.appVersion(), "3");
    EXPECT_EQ(vistrel.checksum(), "c-sub");
    EXPECT_EQ(vistrel.thumbnail()->recordID.recordName, "sub-thumbnail");
    EXPECT_FALSE(service_.isLoading());
    // The list is exact, so it also shows that the branch for an already published record was not
    // taken.
    EXPECT_EQ(loggedMessages(AppLogger::LogType::info),
              QStringList({"Approving submission...", "Creating new vistrel", "Submission approved."}));
}

// Gives the copied fields distinct values, so that a value written under a neighbour's key, such
// as the asset under the preview, is noticed. A field added to the copy in approval needs a row
// here.
TEST_F(ApprovalTest, EveryCarriedFieldArrivesUnderItsOwnName)
{
    const auto reference = [](const char* name) { return CloudValue(CloudReference{CloudRecordID{name}}); };
    const std::pair<const char*, CloudValue> carried[] = {
        {"version", CloudValue(qint64(7))},
        {"asset", reference("m-asset")},
        {"bitrate", CloudValue(qint64(8'000'001))},
        {"sourceChecksum", CloudValue(QStringLiteral("source-sum"))},
        {"contentRating", CloudValue(QStringLiteral("mature"))},
        {"details", CloudValue(QStringLiteral("Rain at night"))},
        {"duration", CloudValue(12.5)},
        {"fileSize", CloudValue(qint64(12'345'678))},
        {"largeThumbnail", reference("m-large-thumbnail")},
        {"preview", reference("m-preview")},
        {"largePreview", reference("m-large-preview")},
        {"type", CloudValue(QStringLiteral("video"))},
        {"thumbnailTimestamp", CloudValue(2.25)},
        {"linkURL", CloudValue(QStringLiteral("https://example.com/a"))},
        {"linkTitle", CloudValue(QStringLiteral("Artist"))},
    };
    // The values are set on the underlying record by raw key. This avoids the typed setters, which
    // could hide a wrong key by using the same one for writing and reading.
    SubmissionRecord submission = addSubmission("sub");
    for (const auto& [key, value] : carried) {
        submission.record().setValue(key, value);
    }
    saveAs("_alice", submission.record());
    const QString name =
        awaitTask(service_.approveSubmission("sub", std::nullopt, std::nullopt)).recordID().recordName;
    const CloudRecord sent = stored("sub");
    const CloudRecord published = stored(name);
    for (const QString key : {"appVersion", "author", "checksum", "width", "height", "thumbnail", "title"}) {
        SCOPED_TRACE(key.toStdString());
        // Two absent values would compare equal, so the test first makes sure the submission
        // really has the field.
        ASSERT_TRUE(sent.value(key).has_value());
        EXPECT_EQ(published.value(key), sent.value(key));
    }
    for (const auto& [key, value] : carried) {
        SCOPED_TRACE(key);
        EXPECT_EQ(published.value(key), std::optional<CloudValue>(value));
    }
    // The colour update queued by the approval may still write to the published record. It has to
    // end before the second approval starts.
    waitForQueues();

    // Taken away from the submission, the optional ones leave the published record too.
    CloudRecord trimmed = stored("sub");
    for (const char* key : {"asset", "largeThumbnail", "preview", "largePreview", "linkURL", "linkTitle"}) {
        trimmed.setValue(key, std::nullopt);
    }
    saveAs("_alice", trimmed);
    awaitTask(service_.approveSubmission("sub", std::nullopt, std::nullopt));
    // Read under the name from the first approval. If the second approval had made a new record
    // instead, the old one would still hold the removed values and the checks below would fail.
    const CloudRecord again = stored(name);
    for (const char* key : {"asset", "largeThumbnail", "preview", "largePreview", "linkURL", "linkTitle"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(again.value(key).has_value());
    }
    waitForQueues();
}

// The ratio is width divided by height, rounded to three decimals: 1920 / 1080 = 1.7777… gives
// 1.778, and 1080 / 1920 = 0.5625 gives 0.563. The comparison is exact, so the rounded number must
// be the same double as the literal.
TEST_F(ApprovalTest, TierAndAspectRatioFollowTheSize)
{
    const struct {
        qint64 width;
        qint64 height;
        std::optional<QString> tier;
        // The rows cover the edges as well: a portrait picture gets the tier of its landscape
        // twin, 1280 × 700 is too small for a tier but still has a ratio, and a zero on either
        // side gives neither, which also avoids a division by zero.
        std::optional<double> ratio;
    } cases[] = {
        {1920, 1080, "HD", 1.778},
        {2560, 1440, "QHD", 1.778},
        {3840, 2160, "4K", 1.778},
        {5120, 2880, "5K+", 1.778},
        {1080, 1920, "HD", 0.563},
        {1280, 700, std::nullopt, 1.829},
        {0, 1080, std::nullopt, std::nullopt},
        {1920, 0, std::nullopt, std::nullopt},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 × %2").arg(c.width).arg(c.height).toStdString());
        // A fresh submission for each row, so that each approval creates a record and no value is
        // left over from the row before.
        const QString name = QStringLiteral("size%1").arg(n++);
        addSubmission(name, {.width = c.width, .height = c.height, .withThumbnail = false});
        const VistrelRecord vistrel(stored(
            awaitTask(service_.approveSubmission(name, std::nullopt, std::nullopt)).recordID().recordName));
        EXPECT_EQ(vistrel.resolutionTier(), c.tier);
        EXPECT_EQ(vistrel.aspectRatio(), c.ratio);
    }
}

// A second approval goes through the link stored by the first. It rewrites the fields approval is
// responsible for and leaves the rest of the record alone.
TEST_F(ApprovalTest, ApprovingAgainUpdatesTheSameRecord)
{
    addSubmission("sub", {.withThumbnail = false});
    const QString first =
        awaitTask(service_.approveSubmission("sub", QString("dynamic"), 90)).recordID().recordName;
    // The record already shown keeps what approval does not write.
    CloudRecord shown = stored(first);
    // Written straight to the database to stand for a field that other work filled in after
    // publication.
    shown.setValue("colors", CloudValue(QList<QString>{"red"}));
    container_->embedded().save(shown);

    CloudRecord edited = stored("sub");
    edited.setValue("title", QStringLiteral("Renamed"));
    saveAs("_alice", edited);
    const QString second =
        awaitTask(service_.approveSubmission("sub", std::nullopt, std::nullopt)).recordID().recordName;

    EXPECT_EQ(second, first);
    const VistrelRecord vistrel(stored(first));
    EXPECT_EQ(vistrel.title(), "Renamed");
    // No value given means the field is cleared: "dynamic" and 90 from the first approval must not
    // survive the second call.
    EXPECT_EQ(vistrel.motionLevel(), std::nullopt);
    EXPECT_EQ(vistrel.qualityScore(), std::nullopt);
    EXPECT_EQ(vistrel.colors(), QStringList({"red"}));
    EXPECT_EQ(vistrelsOf("sub").size(), 1);
    EXPECT_TRUE(loggedMessages(AppLogger::LogType::info)
                    .contains("Found existing vistrel for submission, updating it"));
}

// A link that leads nowhere is an error. Approval must not fall back to publishing a new record,
// and the submission stays pending with nothing written.
TEST_F(ApprovalTest, ALinkToARecordThatIsGoneFailsAndWritesNothing)
{
    SubmissionRecord submission = addSubmission("sub", {.withThumbnail = false});
    submission.setVistrel(CloudReference{CloudRecordID{"vanished"}});
    saveAs("_alice", submission.record());
    container_->faults().clearOperations();

    EXPECT_EQ(failureOf(service_.approveSubmission("sub", std::nullopt, std::nullopt)), Case::recordNotFound);
    EXPECT_FALSE(operationNames().contains("modify"));
    EXPECT_EQ(SubmissionRecord(stored("sub")).status(), "pending");
    // The message comes before the linked record is read, so it is logged even though the approval
    // then fails.
    EXPECT_TRUE(loggedMessages(AppLogger::LogType::info)
                    .contains("Submission references existing vistrel vanished, updating it"));
}

TEST_F(ApprovalTest, CategoryComesThroughItsReferenceOnlyWhenKnown)
{
    // The record name "cat-anime" differs from the identifier "anime" on purpose. The check
    // further down passes only if the identifier is read from the category record and not taken
    // from the reference.
    CloudRecord category(QStringLiteral("Category"), CloudRecordID{"cat-anime"});
    category.setValue("identifier", QStringLiteral("anime"));
    container_->embedded().save(category);

    SubmissionRecord referenced = addSubmission(
        "referenced", {.tags = {"girl"}, .categoryIdentifier = std::nullopt, .withThumbnail = false});
    referenced.record().setValue("category", CloudValue(CloudReference{CloudRecordID{"cat-anime"}}));
    saveAs("_alice", referenced.record());
    SubmissionRecord unknown =
        addSubmission("unknown", {.categoryIdentifier = std::nullopt, .withThumbnail = false});
    // The reference points to a category that does not exist, whereas "none" below has neither a
    // reference nor an identifier. Both must end in the same error.
    unknown.record().setValue("category", CloudValue(CloudReference{CloudRecordID{"cat-none"}}));
    saveAs("_alice", unknown.record());
    addSubmission("none", {.categoryIdentifier = std::nullopt, .withThumbnail = false});

    const VistrelRecord vistrel(
        stored(awaitTask(service_.approveSubmission("referenced", std::nullopt, std::nullopt))
                   .recordID()
                   .recordName));
    EXPECT_EQ(vistrel.categoryIdentifier(), "anime");
    // The submission has the tag "girl" alone. The merged tag shows that the category is resolved
    // before the tags are worked out, and that it takes part in them.
    EXPECT_EQ(vistrel.tags(), QStringList({"anime girl"}));
    EXPECT_TRUE(vistrel.keywords().contains("anime"));

    // The categories stay loaded: the next approvals ask for no more of them.
    waitForQueues();
    container_->faults().clearOperations();
    for (const char* name : {"unknown", "none"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf(service_.approveSubmission(name, std::nullopt, std::nullopt)),
                  Case::unknownError);
        EXPECT_EQ(lastError_, "Unknown error: Missing category");
        EXPECT_TRUE(vistrelsOf(name).isEmpty());
    }
    EXPECT_EQ(operationNames().count("query"), 2); // one look-up of a published record each
    EXPECT_FALSE(operationNames().contains("modify"));
}

// Covers refusals at two stages: a cancelled submission is refused after it was read, bad
// arguments before any call to the database.
TEST_F(ApprovalTest, RefusedSubmissionsAndArgumentsChangeNothing)
{
    addSubmission("withdrawn", {.status = SubmissionStatus::cancelled, .withThumbnail = false});
    addSubmission("sub", {.withThumbnail = false});
    EXPECT_EQ(failureOf(service_.approveSubmission("withdrawn", std::nullopt, std::nullopt)),
              Case::unknownError);
    EXPECT_EQ(lastError_, "Unknown error: Submission was cancelled by its author");
    EXPECT_EQ(SubmissionRecord(stored("withdrawn")).status(), "cancelled");

    container_->faults().clearOperations();
    EXPECT_EQ(failureOf(service_.approveSubmission("sub", QString("fast"), std::nullopt)),
              Case::unknownError);
    EXPECT_EQ(lastError_,
              "Unknown error: “fast” is not a motion level: give static, slow, medium or dynamic");
    EXPECT_EQ(failureOf(service_.approveSubmission("sub", QString("slow"), -1)), Case::unknownError);
    // Holds because the two bad calls above failed on their arguments. The unknown submission has
    // to come after this line, as finding out that it is missing takes a read.
    EXPECT_TRUE(container_->faults().operations().isEmpty());
    EXPECT_EQ(failureOf(service_.approveSubmission("no-such", std::nullopt, std::nullopt)),
              Case::recordNotFound);
    EXPECT_TRUE(vistrelsOf("sub").isEmpty());
    EXPECT_FALSE(service_.isLoading());
}

// A rejection is not final. Approval changes the status and leaves the reason in place, unlike
// unapproving, which clears it.
TEST_F(ApprovalTest, RejectedSubmissionIsApprovedAndKeepsItsReason)
{
    SubmissionRecord submission = addSubmission("sub", {.status = SubmissionStatus::rejected});
    submission.setRejectionReason(QString("duplicate"));
    saveAs("_alice", submission.record());
    awaitTask(service_.approveSubmission("sub", std::nullopt, std::nullopt));
    EXPECT_EQ(SubmissionRecord(stored("sub")).status(), "approved");
    EXPECT_EQ(SubmissionRecord(stored("sub")).rejectionReason(), "duplicate");
    waitForQueues();
}

// The submission and its published record stand or fall together. If they were written one after
// the other, the refused save of "sub" could leave a published record that no submission links to.
TEST_F(ApprovalTest, AFailingSubmissionWriteLeavesNoPublishedRecord)
{
    addSubmission("sub");
    container_->faults().failSave(CloudRecordID{"sub"}, CloudError(CloudError::Code::serverRejectedRequest));
    EXPECT_EQ(failureOf(service_.approveSubmission("sub", std::nullopt, std::nullopt)),
              Case::operationFailed);
    EXPECT_TRUE(RecordBatch::fetchAll<VistrelRecord>(container_->embedded()).isEmpty());
    EXPECT_EQ(SubmissionRecord(stored("sub")).status(), "pending");
    // The recount and the colour update may be queued only after a successful write.
    EXPECT_FALSE(service_.hasBackgroundWork());
    EXPECT_FALSE(loggedMessages(AppLogger::LogType::info).contains("Submission approved."));
}

// Two approvals of one submission must not both publish. Exactly one has to fail as a whole, and
// which one is left open, since that depends on timing.
TEST_F(ApprovalTest, TwoOverlappingApprovalsPublishOneRecord)
{
    addSubmission("sub", {.withThumbnail = false});
    // Both approvals have read the submission before either writes: the first write waits for the second.
    QSemaphore secondWriteArrived;
    // Atomic because the two writes overlap: the first is held in the hook while the second enters
    // it, so they run on different threads.
    std::atomic<int> writes = 0;
    container_->faults().setBeforeCall([&](const QString& call) {
        if (call != "modify") {
            return;
        }
        if (++writes == 1) {
            // The wait ends after 30 seconds at the latest, so if the second write never comes the
            // test goes on to its checks and does not hang.
            secondWriteArrived.tryAcquire(1, 30000);
        } else {
            secondWriteArrived.release();
        }
    });
    auto first = service_.approveSubmission("sub", QString("slow"), 10);
    auto second = service_.approveSubmission("sub", QString("medium"), 20);
    int failures = 0;
    // The loop goes over pointers because an initializer list holds const copies, and each task
    // has to be moved out of its own variable.
    for (auto* task : {&first, &second}) {
        try {
            awaitTask(std::move(*task));
        } catch (const CloudKitError& error) {
            ++failures;
            EXPECT_EQ(error.errorCase(), Case::operationFailed) << error.localizedDescription().toStdString();
        }
    }
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(vistrelsOf("sub").size(), 1);
    // The link must name the record that survived, not the one the losing approval had prepared.
    EXPECT_EQ(SubmissionRecord(stored("sub")).vistrel()->recordID, vistrelsOf("sub").first().recordID());
    // The hook refers to the semaphore and the counter on this stack frame, so queued work that
    // still calls the database has to end before the test returns.
    waitForQueues();
}

// Checks the work that runs after approval: the author's count covers both published submissions,
// and colours appear just where there is a thumbnail to compute them from.
TEST_F(ApprovalTest, QueuesFinishTheCountAndTheColours)
{
    builder_->addProfile("_alice", "Alice", true);
    addSubmission("sub", {.thumbnailColor = QColor(220, 20, 20)});
    addSubmission("plain", {.withThumbnail = false});
    awaitTask(service_.approveSubmission("plain", std::nullopt, std::nullopt));
    const VistrelRecord published = awaitTask(service_.approveSubmission("sub", std::nullopt, std::nullopt));
    waitForQueues();

    EXPECT_EQ(UserProfileRecord(stored("profile-_alice")).submissionCount(), 2);
    EXPECT_EQ(VistrelRecord(stored(published.recordID().recordName)).colors(), QStringList({"red"}));
    EXPECT_TRUE(VistrelRecord(stored(vistrelsOf("plain").first().recordID().recordName)).colors().isEmpty());
    // Looks at the last message because the first approval may have had a recount of its own, from
    // 0 to 1, before the second one brought the count to 2.
    EXPECT_TRUE(
        loggedMessages(AppLogger::LogType::info).last().startsWith("Updated submission count for user: "));
    EXPECT_TRUE(loggedMessages(AppLogger::LogType::info).last().endsWith(" → 2"));
}

TEST_F(ApprovalTest, AnUpdateOfARecordWithColoursQueuesNone)
{
    addSubmission("sub", {.author = "_bob"});
    const QString name =
        awaitTask(service_.approveSubmission("sub", std::nullopt, std::nullopt)).recordID().recordName;
    waitForQueues();
    CloudRecord shown = stored(name);
    // The colour is put in by hand so that it can be told from whatever the first approval
    // computed from the thumbnail. If a later update replaced it, the check would see another
    // name.
    shown.setValue("colors", CloudValue(QList<QString>{"teal"}));
    container_->embedded().save(shown);
    awaitTask(service_.approveSubmission("sub", std::nullopt, std::nullopt));
    waitForQueues();
    EXPECT_EQ(VistrelRecord(stored(name)).colors(), QStringList({"teal"}));
    // Bob has no profile: the count is not created, and the failure is logged.
    EXPECT_FALSE(exists("profile-_bob"));
    EXPECT_TRUE(
        loggedMessages(AppLogger::LogType::error).filter("Failed to update submission count: ").size() >= 1);
}

// Taking back, rejecting, deleting

class RejectionTest : public ModerationTest {
protected:
    // `count` approved submissions of the author, each with its published record.
    QStringList addApproved(const QString& prefix, int count, const QString& author = "_alice")
    {
        QList<CloudRecord> records;
        QStringList made;
        for (int i = 0; i < count; ++i) {
            // Padded to four digits, so "a" with a count of 401 gives a0000 to a0400. The
            // published record has the same name with "v-" in front, which the tests use to check
            // whether it still exists.
            const QString name = QStringLiteral("%1%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0'));
            SubmissionRecord submission(name);
            submission.setStatus("approved");
            submission.setAuthor(CloudReference{CloudRecordID{author}});
            VistrelRecord vistrel(QStringLiteral("v-") + name);
            vistrel.setSubmission(CloudReference{CloudRecordID{name}});
            submission.setVistrel(CloudReference{vistrel.recordID()});
            records << submission.record() << vistrel.record();
            made << name;
        }
        // Saved in slices of 400. A slice holds whole pairs, because 400 is even and each
        // submission is directly followed by its published record. For 401 submissions, 802
        // records go in as 400, 400 and 2.
        for (qsizetype start = 0; start < records.size(); start += 400) {
            container_->embedded().modify(records.mid(start, 400), {});
        }
        return made;
    }
    static QList<ModerationService::Rejection> rejections(const QStringList& ids,
                                                          RejectionReason reason = RejectionReason::copyright)
    {
        QList<ModerationService::Rejection> list;
        for (const QString& id : ids) {
            list << ModerationService::Rejection{id, reason};
        }
        return list;
    }
    QList<int> modifySizes() const
    {
        // Keeps the sizes in the order of the writes. A size counts saves and deletions together,
        // as the figure of 800 for 400 approved submissions shows.
        QList<int> sizes;
        for (const FaultInjectingCloudDatabase::Operation& operation : container_->faults().operations()) {
            if (operation.name == "modify") {
                sizes << operation.recordCount;
            }
        }
        return sizes;
    }
};

TEST_F(RejectionTest, WritesCarryWholeSubmissionsWithTheirPublishedRecords)
{
    const QStringList approved = addApproved("a", 401);
    container_->faults().clearOperations();
    const ModerationService::RejectionOutcome outcome =
        awaitTask(service_.rejectSubmissions(rejections(approved)));
    EXPECT_EQ(outcome.rejected.size(), 401);
    EXPECT_TRUE(outcome.failed.isEmpty());
    // Rejecting an approved submission takes two changes: saving the submission and deleting its
    // published record. 400 of them fill the first write with 800 changes, and the remaining one
    // makes the second write of 2. A split by plain record count could part a submission from its
    // published record.
    EXPECT_EQ(modifySizes().mid(0, 2), QList<int>({800, 2}));
    // The first name went out in the first write and the last name in the second, so both writes
    // are checked.
    for (const QString& name : {approved.first(), approved.last()}) {
        const SubmissionRecord submission(stored(name));
        EXPECT_EQ(submission.status(), "rejected");
        EXPECT_EQ(submission.rejectionReason(), "copyright");
        EXPECT_EQ(submission.vistrel(), std::nullopt);
        EXPECT_FALSE(exists("v-" + name));
    }
}

// A pending submission has no published record to find, so no query is expected: one fetch reads
// all 401, and the writes hold 400 and 1 submissions.
TEST_F(RejectionTest, PendingSubmissionsNeedNoLookUp)
{
    QStringList pending;
    for (int i = 0; i < 401; ++i) {
        SubmissionRecord submission(QStringLiteral("p%1").arg(i));
        submission.setStatus("pending");
        // The authors alternate, even numbers for _bob and odd for _alice, so both have many
        // submissions in the batch.
        submission.setAuthor(CloudReference{CloudRecordID{i % 2 ? "_alice" : "_bob"}});
        container_->embedded().save(submission.record());
        pending << submission.recordID().recordName;
    }
    container_->faults().clearOperations();
    awaitTask(service_.rejectSubmissions(rejections(pending, RejectionReason::fileQuality)));
    // The recounts queued after the writes may already have begun.
    EXPECT_EQ(operationNames().mid(0, 3), QStringList({"fetch", "modify", "modify"}));
    EXPECT_EQ(modifySizes().mid(0, 2), QList<int>({400, 1}));
    EXPECT_EQ(SubmissionRecord(stored("p7")).rejectionReason(), "fileQuality");
    waitForQueues();
    // Each author recounted once, after the writes.
    EXPECT_EQ(loggedMessages(AppLogger::LogType::error).filter("Failed to update submission count").size(),
              2);
}

// The refused submission is the 401st and goes out in the second write. The first write has been
// made by then and stays, so the outcome has to name both parts.
TEST_F(RejectionTest, AFailedSecondWriteLeavesEverySubmissionConsistent)
{
    const QStringList approved = addApproved("a", 401);
    container_->faults().failSave(CloudRecordID{approved.last()},
                                  CloudError(CloudError::Code::serverRejectedRequest));
    const ModerationService::RejectionOutcome outcome =
        awaitTask(service_.rejectSubmissions(rejections(approved, RejectionReason::duplicate)));
    EXPECT_EQ(outcome.rejected.size(), 400);
    ASSERT_EQ(outcome.failed.size(), 1);
    EXPECT_EQ(outcome.failed.first().first, approved.last());
    EXPECT_EQ(SubmissionRecord(stored(approved.first())).status(), "rejected");
    EXPECT_FALSE(exists("v-" + approved.first()));
    const SubmissionRecord kept(stored(approved.last()));
    EXPECT_EQ(kept.status(), "approved");
    // The failed write must leave the pair untouched: the submission keeps its link and the
    // published record it points to is still there. A submission without its record, or the
    // reverse, would be the inconsistent state to avoid.
    EXPECT_EQ(kept.vistrel()->recordID.recordName, "v-" + approved.last());
    EXPECT_TRUE(exists("v-" + approved.last()));
}

// Bad names don't stop the others. Failures are listed in the order of the request, which the
// checks by index rely on.
TEST_F(RejectionTest, UnknownIDsAreReportedAndTheRestRejected)
{
    addSubmission("sub", {.withThumbnail = false});
    // A record of this name exists but is of another type. It must be reported as failed, and the
    // last check makes sure no status was written into it.
    builder_->addVistrel({.name = "not-a-submission", .title = "Shown", .withMedia = false});
    const ModerationService::RejectionOutcome outcome =
        awaitTask(service_.rejectSubmissions(rejections({"nobody", "sub", "not-a-submission"})));
    EXPECT_EQ(outcome.rejected, QStringList({"sub"}));
    ASSERT_EQ(outcome.failed.size(), 2);
    EXPECT_EQ(outcome.failed[0].first, "nobody");
    EXPECT_EQ(outcome.failed[0].second, "Record not found");
    EXPECT_EQ(outcome.failed[1].first, "not-a-submission");
    EXPECT_FALSE(VistrelRecord(stored("not-a-submission")).record().value("status").has_value());
}

// The submission says approved but names no published record, so the service has to find it the
// other way round, by the reference the published record holds to its submission. Otherwise that
// record would stay visible after the rejection.
TEST_F(RejectionTest, ApprovedWithoutALinkIsFoundByItsPublishedRecord)
{
    const QString name = addApproved("a", 1).first();
    CloudRecord unlinked = stored(name);
    unlinked.setValue("vistrel", std::nullopt);
    container_->embedded().save(unlinked);
    awaitTask(service_.rejectSubmission(name, RejectionReason::contentQuality));
    EXPECT_FALSE(exists("v-" + name));
}

// Unapproving takes approved and rejected submissions alike. Both end up pending, with no reason
// and no link, as if not yet judged, and a published record is deleted.
TEST_F(RejectionTest, UnapprovingPutsTheSubmissionBack)
{
    const QString name = addApproved("a", 1).first();
    CloudRecord withReason = stored(name);
    // An approved submission can still carry a reason from an earlier rejection, so the clearing
    // has to be checked for this case too.
    withReason.setValue("rejectionReason", QStringLiteral("copyright"));
    container_->embedded().save(withReason);
    addSubmission("never", {.status = SubmissionStatus::rejected, .withThumbnail = false});

    awaitTask(service_.unapproveSubmission(name));
    awaitTask(service_.unapproveSubmission("never"));
    for (const QString& one : {name, QStringLiteral("never")}) {
        const SubmissionRecord submission(stored(one));
        EXPECT_EQ(submission.status(), "pending");
        EXPECT_EQ(submission.rejectionReason(), std::nullopt);
        EXPECT_EQ(submission.vistrel(), std::nullopt);
    }
    EXPECT_FALSE(exists("v-" + name));
    EXPECT_EQ(failureOf(service_.unapproveSubmission("nobody")), Case::recordNotFound);
    waitForQueues();
}

// The flag decides about the published record, and the media follow from it. With false the record
// stays and still refers to the video, preview and thumbnail, so they must stay too. With true the
// record goes, and the media go with it.
TEST_F(RejectionTest, DeletingKeepsMediaAStayingRecordShows)
{
    SubmissionRecord submission = addSubmission("sub");
    submission.setAsset(addAsset("_alice", "sub-video"));
    submission.setPreview(addAsset("_alice", "sub-preview"));
    // Saved before the approval, since that copies the references. Published without them, the
    // record would not protect the media below.
    saveAs("_alice", submission.record());
    awaitTask(service_.approveSubmission("sub", std::nullopt, std::nullopt));
    // The colour update reads and writes the published record, so it has to end before the
    // deletion is tested.
    waitForQueues();
    const QString published = vistrelsOf("sub").first().recordID().recordName;

    awaitTask(service_.deleteSubmission("sub", false));
    EXPECT_FALSE(exists("sub"));
    EXPECT_TRUE(exists(published));
    for (const char* media : {"sub-video", "sub-preview", "sub-thumbnail"}) {
        EXPECT_TRUE(exists(media)) << media;
    }

    SubmissionRecord second = addSubmission("second");
    second.setAsset(addAsset("_alice", "second-video"));
    saveAs("_alice", second.record());
    awaitTask(service_.approveSubmission("second", std::nullopt, std::nullopt));
    waitForQueues();
    const QString secondPublished = vistrelsOf("second").first().recordID().recordName;
    awaitTask(service_.deleteSubmission("second", true));
    for (const QString& gone : {QStringLiteral("second"), QStringLiteral("second-video"),
                                QStringLiteral("second-thumbnail"), secondPublished}) {
        EXPECT_FALSE(exists(gone)) << gone.toStdString();
    }
    waitForQueues();
}

// Asking to delete the published record as well is no error when there is none. The submission and
// its thumbnail still go.
TEST_F(RejectionTest, DeletingWithoutALinkLooksForNoRecordToDelete)
{
    addSubmission("sub");
    awaitTask(service_.deleteSubmission("sub", true));
    EXPECT_FALSE(exists("sub"));
    EXPECT_FALSE(exists("sub-thumbnail"));
    waitForQueues();
}

// Author counts

class SubmissionCountTest : public ModerationTest {};

// Of 253 submissions, numbers 0 to 250 are approved and the last two are pending. Number 250 has
// no link, so 250 are counted.
TEST_F(SubmissionCountTest, CountsPublishedSubmissionsOverPages)
{
    builder_->addProfile("_alice", "Alice", true);
    QList<CloudRecord> records;
    for (int i = 0; i < 253; ++i) {
        SubmissionRecord submission(QStringLiteral("s%1").arg(i));
        submission.setAuthor(CloudReference{CloudRecordID{"_alice"}});
        submission.setStatus(i < 251 ? "approved" : "pending");
        // One approved submission lost its link and does not count.
        if (i != 250) {
            // The linked records are never created. The count goes by the link in the submission
            // and does not look at its target.
            submission.setVistrel(CloudReference{CloudRecordID{QStringLiteral("v%1").arg(i)}});
        }
        records << submission.record();
    }
    for (qsizetype start = 0; start < records.size(); start += 400) {
        container_->embedded().modify(records.mid(start, 400), {});
    }
    container_->faults().clearOperations();
    awaitTask(service_.updateSubmissionCount(CloudRecordID{"_alice"}));
    EXPECT_EQ(UserProfileRecord(stored("profile-_alice")).submissionCount(), 250);
    QList<int> pages;
    for (const FaultInjectingCloudDatabase::Operation& operation : container_->faults().operations()) {
        if (operation.name == "query") {
            pages << operation.recordCount;
        }
    }
    // The pages add up to 251, one more than the count. The query therefore selects by status, and
    // the approved submission without a link is dropped afterwards from what it returned.
    EXPECT_EQ(pages, QList<int>({100, 100, 51}));
    EXPECT_EQ(loggedMessages(AppLogger::LogType::info),
              QStringList({"Updated submission count for user: 0 → 250"}));

    // Unchanged: saved again, nothing said.
    logged_.clear();
    // The change tag is replaced by a save, so comparing it shows that the profile was written
    // even though its count stayed the same.
    const QString tag = *stored("profile-_alice").recordChangeTag();
    awaitTask(service_.updateSubmissionCount(CloudRecordID{"_alice"}));
    EXPECT_NE(*stored("profile-_alice").recordChangeTag(), tag);
    EXPECT_TRUE(logged_.isEmpty());
}

// The count is saved on the profile that was read before. If someone else saves the profile in
// between, the write fails and the service must read it again and retry, or it would either lose
// the count or overwrite the other change.
TEST_F(SubmissionCountTest, AProfileChangedMeanwhileIsReadAgain)
{
    builder_->addProfile("_alice", "Alice", true);
    SubmissionRecord submission("s");
    submission.setAuthor(CloudReference{CloudRecordID{"_alice"}});
    submission.setStatus("approved");
    submission.setVistrel(CloudReference{CloudRecordID{"v"}});
    container_->embedded().save(submission.record());

    const auto countWithRivalSaves = [this](int rivals) {
        int left = rivals;
        container_->faults().setBeforeCall([this, &left](const QString& call) {
            // The counter goes down just for writes, as the second condition is not evaluated for
            // other calls. With two rivals, the first two attempts are each overtaken by an edit
            // and the third goes through.
            if (call == "modify" && left-- > 0) {
                CloudRecord profile = container_->embedded().fetch(CloudRecordID{"profile-_alice"});
                profile.setValue("bio", QStringLiteral("edited %1").arg(left));
                container_->embedded().save(profile);
            }
        });
        awaitTask(service_.updateSubmissionCount(CloudRecordID{"_alice"}));
        // The hook refers to the local counter, so it is removed before the lambda returns.
        container_->faults().setBeforeCall({});
        return UserProfileRecord(stored("profile-_alice")).submissionCount();
    };
    EXPECT_EQ(countWithRivalSaves(2), 1);
    EXPECT_TRUE(loggedMessages(AppLogger::LogType::error).isEmpty());

    CloudRecord reset = stored("profile-_alice");
    // The true count is 1. A stored 7 makes it visible whether any attempt got through.
    reset.setValue("submissionCount", CloudValue(qint64(7)));
    container_->embedded().save(reset);
    // Three rival saves use up all the attempts. The stored 7 stays, and the call ends without
    // throwing and logs one failure.
    EXPECT_EQ(countWithRivalSaves(3), 7);
    EXPECT_EQ(loggedMessages(AppLogger::LogType::error).filter("Failed to update submission count: ").size(),
              1);
}

// The authors have no submissions, so a recount takes a single query. Three requests for two
// authors must lead to two queries, as the repeated request for _alice is merged.
TEST_F(SubmissionCountTest, QueuedAuthorsAreCountedOnceEach)
{
    builder_->addProfile("_alice", "Alice", true);
    builder_->addProfile("_bob", "Bob", true);
    service_.enqueueSubmissionCountUpdate(CloudRecordID{"_alice"});
    service_.enqueueSubmissionCountUpdate(CloudRecordID{"_alice"});
    service_.enqueueSubmissionCountUpdate(CloudRecordID{"_bob"});
    // The queue must not have asked anything by this point, or the number of queries below would
    // come out too low.
    container_->faults().clearOperations();
    waitForQueues();
    EXPECT_EQ(operationNames().count("query"), 2);
}

// The recount is queued while the approval is still running. Run at once, it would report 0, and
// the approval would then queue another. Waiting gives a single report that already includes the
// new record.
TEST_F(SubmissionCountTest, ARecountWaitsForTheRunningApprovalAndCoversIt)
{
    builder_->addProfile("_alice", "Alice", true);
    addSubmission("sub");
    QStringList finished;
    QObject::connect(&service_, &ModerationService::submissionCountFinished, &service_,
            [&finished](const QString& author, qint64 count) {
                finished << QStringLiteral("%1 %2").arg(author).arg(count);
            });
    container_->faults().clearOperations();
    auto approving = service_.approveSubmission("sub", std::nullopt, std::nullopt);
    service_.enqueueSubmissionCountUpdate(CloudRecordID{"_alice"});
    awaitTask(std::move(approving));
    waitForQueues();
    // Queued twice, once before the write: one recount, after it.
    EXPECT_EQ(finished, QStringList({"_alice 1"}));
    const QStringList operations = operationNames();
    // The first write is the approval's. The last query is taken because the approval makes one of
    // its own, before its write, to look for a published record. The recount's query has to come
    // after that write.
    EXPECT_LT(operations.indexOf("modify"), operations.lastIndexOf("query"));
}

TEST_F(SubmissionCountTest, FindsThePublishedRecordOfASubmission)
{
    // A submission that was not published gives an empty result and no error.
    EXPECT_EQ(awaitTask(service_.fetchVistrelRecord(CloudRecordID{"sub"})), std::nullopt);
    VistrelRecord vistrel("v1");
    vistrel.setSubmission(CloudReference{CloudRecordID{"sub"}});
    container_->embedded().save(vistrel.record());
    EXPECT_EQ(awaitTask(service_.fetchVistrelRecord(CloudRecordID{"sub"}))->recordID().recordName, "v1");
}

// Dominant colours

class ColorTest : public ModerationTest {
protected:
    // Creates v0, v1 and so on with thumbnails t0, t1 and so on, all in one colour. The numbers
    // start at 0 in each call, so a second call in the same test would name the same records
    // again. Without the last argument the records have no colours yet.
    QList<CloudRecordID> addVistrelsWithThumbnails(int count, const QColor& color,
                                                   const QStringList& colors = {})
    {
        QList<CloudRecordID> ids;
        for (int i = 0; i < count; ++i) {
            VistrelRecord vistrel(QStringLiteral("v%1").arg(i));
            vistrel.setThumbnail(
                addThumbnail(CloudFixtureBuilder::curatorRecordName(), QStringLiteral("t%1").arg(i), color));
            vistrel.setColors(colors);
            container_->embedded().save(vistrel.record());
            ids << vistrel.recordID();
        }
        return ids;
    }
};

// The queue runs through successes and failures alike. For v0 the request with the blue thumbnail
// comes first and decides the result, and the later green one has no effect.
TEST_F(ColorTest, QueuedUpdatesRunInOrderOnceEach)
{
    const QList<CloudRecordID> ids = addVistrelsWithThumbnails(3, Qt::blue);
    const CloudReference green = addThumbnail(CloudFixtureBuilder::curatorRecordName(), "green", Qt::green);
    service_.enqueueVistrelColorUpdate(ids[0], CloudReference{CloudRecordID{"t0"}});
    service_.enqueueVistrelColorUpdate(ids[0], green);
    service_.enqueueVistrelColorUpdate(ids[1], CloudReference{CloudRecordID{"t1"}});
    service_.enqueueVistrelColorUpdate(CloudRecordID{"missing"}, CloudReference{CloudRecordID{"t2"}});
    // Set before the queue runs, so that the save for v2 meets it. The computed colour is fine
    // there, and it is the write that fails.
    container_->faults().failSave(ids[2], CloudError(CloudError::Code::serverRejectedRequest, "Refused"));
    service_.enqueueVistrelColorUpdate(ids[2], CloudReference{CloudRecordID{"t2"}});
    waitForQueues();
    EXPECT_EQ(VistrelRecord(stored("v0")).colors(), QStringList({"blue"}));
    EXPECT_EQ(VistrelRecord(stored("v1")).colors(), QStringList({"blue"}));
    // Each failure in the words of the error itself, not of the mapping the operations throw.
    EXPECT_EQ(loggedMessages(AppLogger::LogType::error),
              QStringList({"Failed to update vistrel colors: No record missing",
                           "Failed to update vistrel colors: Refused"}));

    // Colours already there are never replaced by the queue.
    logged_.clear();
    service_.enqueueVistrelColorUpdate(ids[0], green);
    waitForQueues();
    EXPECT_EQ(VistrelRecord(stored("v0")).colors(), QStringList({"blue"}));
    EXPECT_TRUE(logged_.isEmpty());
}

// An unreadable picture counts as "no colours", not as a failure: the name look-up returns
// nothing, the record stays unchanged and nothing is logged.
TEST_F(ColorTest, BytesThatAreNoImageSaveNothing)
{
    CloudRecord broken(QStringLiteral("Thumbnail"), CloudRecordID{"broken"});
    broken.setValue("image", CloudAsset::fromLocalFile(writeFile("broken.png", "not a picture")));
    container_->embedded().save(broken);
    VistrelRecord vistrel("v");
    container_->embedded().save(vistrel.record());
    awaitTask(
        service_.updateVistrelColorsIfNeeded(CloudRecordID{"v"}, CloudReference{CloudRecordID{"broken"}}));
    EXPECT_EQ(awaitTask(service_.dominantColorNames(CloudReference{CloudRecordID{"broken"}})), std::nullopt);
    EXPECT_TRUE(VistrelRecord(stored("v")).colors().isEmpty());
    EXPECT_TRUE(logged_.isEmpty());
}

// A batch holds up to 50 records, so 120 make batches of 50, 50 and 20. The result is the number
// of records saved, and an empty request reports no batch at all.
TEST_F(ColorTest, BatchJobAnnouncesBatchesAndSavesWhatItComputed)
{
    const QList<CloudRecordID> ids = addVistrelsWithThumbnails(120, Qt::red);
    EXPECT_EQ(awaitTask(service_.calculateDominantColors({}, false, collectReports())), 0);
    EXPECT_TRUE(reports_.isEmpty());

    EXPECT_EQ(awaitTask(service_.calculateDominantColors(ids, false, collectReports())), 120);
    EXPECT_EQ(reports_, QStringList({"Processing batch 1 of 3...", "Saved 50 vistrels in batch 1",
                                     "Processing batch 2 of 3...", "Saved 50 vistrels in batch 2",
                                     "Processing batch 3 of 3...", "Saved 20 vistrels in batch 3"}));
    EXPECT_EQ(VistrelRecord(stored("v119")).colors(), QStringList({"red"}));

    // Everything has colours now: batches are announced, nothing is saved.
    reports_.clear();
    EXPECT_EQ(awaitTask(service_.calculateDominantColors(ids.mid(0, 60), false, collectReports())), 0);
    EXPECT_EQ(reports_, QStringList({"Processing batch 1 of 2...", "Processing batch 2 of 2..."}));

    // Forced: recomputed and overwritten.
    CloudRecord repainted = stored("v3");
    // A new thumbnail alone does not change the colours already stored. v3 still says red, so blue
    // can come only from the forced run.
    repainted.setValue("thumbnail",
                       addThumbnail(CloudFixtureBuilder::curatorRecordName(), "t3-blue", Qt::blue));
    container_->embedded().save(repainted);
    // The progress callback may be empty.
    EXPECT_EQ(awaitTask(service_.calculateDominantColors({ids[3]}, true, {})), 1);
    EXPECT_EQ(VistrelRecord(stored("v3")).colors(), QStringList({"blue"}));
}

// A record that can't be read costs just itself, while a refused save costs its whole batch. The
// job goes on in both cases, and the result counts what was really saved.
TEST_F(ColorTest, FailuresAreLoggedAndTheJobGoesOn)
{
    const QList<CloudRecordID> ids = addVistrelsWithThumbnails(60, Qt::red);
    VistrelRecord bare("bare");
    container_->embedded().save(bare.record());
    container_->faults().failSave(ids[0], CloudError(CloudError::Code::serverRejectedRequest, "refused"));
    QList<CloudRecordID> asked = ids;
    // The two insertions make 62 names. The first batch of 50 holds v0, these two and v1 to v47,
    // which leaves v48 to v59, 12 records, for the second.
    asked.insert(1, CloudRecordID{"nothing-here"});
    asked.insert(2, CloudRecordID{"bare"});
    EXPECT_EQ(awaitTask(service_.calculateDominantColors(asked, false, collectReports())), 12);
    EXPECT_EQ(reports_, QStringList({"Processing batch 1 of 2...", "Processing batch 2 of 2...",
                                     "Saved 12 vistrels in batch 2"}));
    const QStringList errors = loggedMessages(AppLogger::LogType::error);
    // One error is for the missing record and one for the batch with v0. The record without a
    // thumbnail is skipped and leaves no message.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith("Failed to calculate colors for vistrel nothing-here: "))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[1].startsWith("Failed to save batch 1: ")) << errors[1].toStdString();
    // v1 shared a batch with the refused v0, so its computed colours were not saved either.
    EXPECT_TRUE(VistrelRecord(stored("v1")).colors().isEmpty());
}

// Cancelling from within the report of the first save comes after that batch was written. The job
// has to notice it before the next batch and end with CancelledError, keeping what it saved.
TEST_F(ColorTest, CancellingStopsBetweenWholeBatches)
{
    const QList<CloudRecordID> ids = addVistrelsWithThumbnails(60, Qt::red);
    CancellationToken token;
    service_.setCancellationToken(&token);
    int saved = 0;
    EXPECT_THROW(awaitTask(service_.calculateDominantColors(ids, false,
                                                            [&](const QString& text) {
                                                                if (text.startsWith("Saved")) {
                                                                    ++saved;
                                                                    token.cancel();
                                                                }
                                                            })),
                 CancelledError);
    EXPECT_EQ(saved, 1);
    // v49 is the last record of the first batch and v50 the first of the second, so the two checks
    // lie on either side of the point where the job stopped.
    EXPECT_EQ(VistrelRecord(stored("v49")).colors(), QStringList({"red"}));
    EXPECT_TRUE(VistrelRecord(stored("v50")).colors().isEmpty());
}

} // namespace
