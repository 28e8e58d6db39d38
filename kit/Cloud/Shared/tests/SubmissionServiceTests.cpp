/*
 * Drives the submission service against the test container: submitting, listing one's own
 * submissions, finding duplicates, and acting without an account. Each test first settles who is
 * signed in, then runs a service call through awaitTask, which lets the task's CloudKitError reach
 * the test. Tests that must prove no request went out clear the container's operation log just
 * before the call and expect it to be empty after.
 */
#include "CloudKitError.h"
#include "CloudServicesTest.h"
#include "EventWait.h"
#include "Fixtures.h"
#include "SubmissionService.h"

#include <gtest/gtest.h>

namespace {

class SubmissionServiceTest : public CloudServicesTest {
protected:
    // A duplicate is reported by throwing, so the error's case is the result; unknownError here
    // stands for a check that ended without throwing.
    CloudKitError::Case duplicateCase(const QString& checksum, const std::optional<QString>& source)
    {
        try {
            awaitTask(service_.checkForDuplicates(checksum, source));
        } catch (const CloudKitError& error) {
            return error.errorCase();
        }
        return CloudKitError::Case::unknownError;
    }

    SubmissionService service_{manager_};
};

} // namespace

TEST_F(SubmissionServiceTest, ASubmissionIsStampedWithItsAuthorAndWaitsForModeration)
{
    signInAvailable("_alice");
    const CloudFixtureBuilder::Media media =
        CloudFixtureBuilder::generateMedia(path("media"), Fixtures::path("h264.mp4"));
    SubmissionRecord submission;
    submission.setTitle("Mine");
    // Status and author are set to values a submitter must not choose; the stored record has to
    // show "pending" and "_alice" instead.
    submission.setStatus("approved");
    submission.setAuthor(CloudReference{CloudRecordID{"_mallory"}});
    QList<double> progress;
    awaitTask(service_.submit(submission, media.video, media.thumbnail, media.largeThumbnail, media.preview,
                              media.largePreview, [&](double p) { progress.append(p); }));
    // The last progress report may still be queued when the task ends, so events are pumped until
    // 1.0 arrives.
    processEventsUntil([&] { return !progress.isEmpty() && progress.last() == 1.0; });
    const QList<SubmissionRecord> mine = awaitTask(service_.fetchMySubmissions());
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine.first().status(), "pending");
    EXPECT_EQ(mine.first().author()->recordID.recordName, "_alice");
    EXPECT_TRUE(mine.first().largePreview());
    EXPECT_FALSE(service_.isLoading());
}

TEST_F(SubmissionServiceTest, AMissingFileFailsTheSubmitAndStoresNothing)
{
    signInAvailable("_alice");
    const CloudFixtureBuilder::Media media =
        CloudFixtureBuilder::generateMedia(path("media"), Fixtures::path("h264.mp4"));
    // Four of the five files exist, so only the last one can cause the failure.
    EXPECT_THROW(awaitTask(service_.submit(SubmissionRecord(), media.video, media.thumbnail,
                                           media.largeThumbnail, media.preview, path("missing.mov"), {})),
                 CloudKitError);
    EXPECT_TRUE(awaitTask(service_.fetchMySubmissions()).isEmpty());
}

TEST_F(SubmissionServiceTest, DuplicatesAreFoundInEveryStatusAndInPublishedVistrels)
{
    signInAvailable("_alice");
    builder_->addSubmission("_alice", SubmissionStatus::rejected, "aaaa", "src-a");
    CloudFixtureBuilder::Vistrel published;
    published.name = "published";
    published.withMedia = false;
    VistrelRecord vistrel = builder_->addVistrel(published);
    vistrel.setChecksum("bbbb");
    // The published vistrel is saved as the curator; signing in as alice again makes the checks
    // below run as her.
    container_->embedded().setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
    container_->embedded().save(vistrel.record());
    container_->signIn("_alice");

    EXPECT_EQ(duplicateCase("aaaa", std::nullopt), CloudKitError::Case::duplicateRecord);
    EXPECT_EQ(duplicateCase("bbbb", std::nullopt), CloudKitError::Case::duplicateRecord);
    // No record has the checksum "cccc", so this match can come only from the source checksum.
    EXPECT_EQ(duplicateCase("cccc", QString("src-a")), CloudKitError::Case::duplicateRecord);
    EXPECT_EQ(duplicateCase("cccc", QString("")), CloudKitError::Case::unknownError);
    // Records without a source checksum are no match for an empty one.
    container_->faults().clearOperations();
    EXPECT_EQ(duplicateCase("", QString("")), CloudKitError::Case::unknownError);
    EXPECT_TRUE(container_->faults().operations().isEmpty());
}

TEST_F(SubmissionServiceTest, WithoutAnAccountNothingIsSent)
{
    signOut();
    // Signing out may log operations of its own, which must not count.
    container_->faults().clearOperations();
    EXPECT_THROW(awaitTask(service_.fetchMySubmissions()), CloudKitError);
    EXPECT_TRUE(container_->faults().operations().isEmpty());
    EXPECT_FALSE(service_.isLoading());
}
