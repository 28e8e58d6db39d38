/*
 * Runs the popularity calculation over fixture users and checks it from three sides: the returned
 * write counts, the printed lines and the progress reports. Each test fills the container through
 * builder_, may plant a fault or attach a file, and then calls run() once, so the fixtures must be
 * complete before that call. The expected scores follow one rule: a library entry counts 1, a
 * favorite counts 2, and repeats within one user count again.
 */
#include "AdminJobTest.h"
#include "TemporaryPopularityCalculator.h"

#include <gtest/gtest.h>

namespace {

class TemporaryPopularityTest : public AdminJobTest {
protected:
    // Waits for the whole task, so assertions placed after it see the final reports_, printed_ and
    // stored records.
    ScoreWriteCounts run(const QStringList& users)
    {
        return awaitTask(calculator_.calculatePopularityFromUsers(users, collectReports()));
    }

    TemporaryPopularityCalculator calculator_{manager_};
};

TEST_F(TemporaryPopularityTest, TwentyFiveUsersReportEveryTenthAndPrintTheTopScores)
{
    builder_->addVistrels("v", 3);
    // Two library entries and one favorite give v-0000 a score of 2 × 1 + 1 × 2 = 4.
    builder_->addLegacyUser("_u0", {"v-0000", "v-0000"}, {"v-0000"});
    builder_->addLegacyUser("_u1", {"v-0001"}, {});
    builder_->addLegacyUser("_u2", {"v-0002"}, {});
    QStringList users{"_u0", "_u1", "_u2"};
    for (int i = 3; i < 25; ++i) {
        builder_->addLegacyUser(QStringLiteral("_u%1").arg(i), {}, {});
        users.append(QStringLiteral("_u%1").arg(i));
    }
    builder_->addLegacyUser("_u1b", {"v-0001"}, {});
    // Replaces "_u24", so the list stays at 25 users while v-0001 gets a second reader; the
    // library total becomes 2 + 1 + 1 + 1 = 5.
    users[24] = "_u1b";
    attachAsset("v-0000");
    // Taken after the asset is attached, so that only copies made by the calculation could change
    // the count.
    const qsizetype copies = temporaryCopies();
    run(users);
    EXPECT_EQ(temporaryCopies(), copies) << "the writer keeps no copy of an asset";
    QStringList processed;
    for (const QString& report : std::as_const(reports_)) {
        if (report.startsWith("Processed")) {
            processed.append(report);
        }
    }
    EXPECT_EQ(processed, QStringList({"Processed 10/25 users...", "Processed 20/25 users..."}));
    EXPECT_TRUE(printedLine("   - Users found: 25"));
    EXPECT_TRUE(printedLine("   - Total library entries: 5"));
    EXPECT_TRUE(printedLine("   - Total favorites: 1"));
    EXPECT_TRUE(printedLine("   - Top 5 scores: [4, 2, 1]"));
    EXPECT_EQ(reports_.last(), "Complete! Updated 3 vistrels");
    EXPECT_EQ(storedScores().value("v-0000"), 4);
    EXPECT_EQ(storedScores().value("v-0001"), 2);
}

TEST_F(TemporaryPopularityTest, MissingAndFailedUsersAreCountedAndAChangedVistrelKeepsTheServerCopy)
{
    builder_->addVistrels("v", 3);
    // v-0000 scores 1 + 2 × 2 = 5; v-0001 scores 1 here and 1 + 2 from _b, 4 in all.
    builder_->addLegacyUser("_a", {"v-0000", "v-0001", "v-0002"}, {"v-0000", "v-0000"});
    builder_->addLegacyUser("_b", {"v-0001"}, {"v-0001"});
    builder_->addLegacyUser("_down", {"v-0002"}, {});
    // The failed user's entry is lost, which leaves v-0002 at 1 instead of 2, and the user joins
    // _nobody in the "not found" count.
    container_->faults().failRecord(
        CloudRecordID{"_down"},
        CloudError(CloudError::Code::networkFailure, QStringLiteral("The network went away")));
    retitleBeforeEachSave("v-0001", "Edited meanwhile");
    const ScoreWriteCounts counts = run({"_a", "_nobody", "_b", "_down"});
    container_->faults().setBeforeCall({});
    EXPECT_TRUE(printedLine("⚠️ No Users record for _nobody"));
    EXPECT_TRUE(printedLine("❌ Error fetching Users record for _down: The network went away"));
    EXPECT_TRUE(printedLine("   - Users not found: 2"));
    EXPECT_TRUE(printedLine("   - Top 5 scores: [5, 4, 1]"));
    EXPECT_EQ(counts.written, 2);
    EXPECT_EQ(counts.failed, QStringList({"v-0001"}));
    EXPECT_TRUE(printedLine("✅ Popularity scores saved to database!"));
    EXPECT_EQ(reports_.last(), "Complete! Updated 3 vistrels")
        << "the count of the scores, not of the writes";
    const CloudRecord kept = container_->embedded().fetch(CloudRecordID{"v-0001"});
    EXPECT_EQ(kept.get<QString>("title"), "Edited meanwhile");
    EXPECT_EQ(kept.get<qint64>("popularityScore"), 1) << "the fixture's score stays";
    EXPECT_EQ(storedScores().value("v-0000"), 5);
}

TEST_F(TemporaryPopularityTest, NoUsersPrintZerosAndWritesNothing)
{
    const ScoreWriteCounts counts = run({});
    EXPECT_TRUE(printedLine("📊 Starting Users-based popularity calculation for 0 users..."));
    EXPECT_TRUE(printedLine("   - Unique vistrels with engagement: 0"));
    EXPECT_FALSE(std::any_of(printed_.cbegin(), printed_.cend(),
                             [](const QString& line) { return line.contains("Top 5"); }));
    EXPECT_EQ(reports_, QStringList({"Starting calculation from Users records...",
                                     "Calculated popularity for 0 vistrels",
                                     "Saving scores to vistrel records...", "Complete! Updated 0 vistrels"}));
    EXPECT_EQ(counts.written, 0);
}

} // namespace
