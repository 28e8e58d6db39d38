#include "AdminJobTest.h"
#include "DashboardService.h"
#include "VistrelRecord.h"

#include <gtest/gtest.h>

namespace {

class DashboardServiceTest : public AdminJobTest {
protected:
    void add(const QString& name, const std::optional<CloudValue>& tier,
             const std::optional<CloudValue>& ratio)
    {
        CloudRecord record(QStringLiteral("Vistrel"), CloudRecordID{name});
        record.setValue(QStringLiteral("resolutionTier"), tier);
        record.setValue(QStringLiteral("aspectRatio"), ratio);
        container_->embedded().save(record);
    }

    DashboardService dashboard_{manager_};
};

TEST_F(DashboardServiceTest, TiersAndFormatsAreCountedInTheirFixedOrder)
{
    EXPECT_TRUE(awaitTask(dashboard_.resolutionTierStats()).isEmpty());
    EXPECT_FALSE(dashboard_.isLoading());

    add("a", CloudValue(QStringLiteral("4K")), CloudValue(2.39));
    add("b", CloudValue(QStringLiteral("QHD")), CloudValue(16.0 / 9.0));
    add("c", CloudValue(QStringLiteral("HD")), CloudValue(2.2));
    add("d", std::nullopt, CloudValue(1.5));
    add("e", CloudValue(qint64(4)), std::nullopt);
    add("f", CloudValue(QStringLiteral("4k")), CloudValue(QStringLiteral("wide")));
    add("g", CloudValue(QStringLiteral("HD")), CloudValue(1.0));
    add("h", CloudValue(QStringLiteral("5K+")), CloudValue(2.19));
    add("i", CloudValue(QStringLiteral("2K")), CloudValue(qint64(3)));
    container_->faults().failRecord(CloudRecordID{"g"}, CloudError(CloudError::Code::serverRejectedRequest));

    // "QHD" is not in the tier order, so it follows "Unknown" with every other tier text; a ratio just
    // under 2.2 is standard, one stored as an integer unknown.
    using Tier = DashboardService::ResolutionTierStats;
    EXPECT_EQ(
        awaitTask(dashboard_.resolutionTierStats()),
        QList<Tier>({{"HD", 1}, {"2K", 1}, {"4K", 1}, {"5K+", 1}, {"Unknown", 3}, {"4k", 1}, {"QHD", 1}}));
    using Format = DashboardService::FormatStats;
    EXPECT_EQ(awaitTask(dashboard_.formatStats()),
              QList<Format>({{"Standard", 3}, {"Ultrawide", 2}, {"Unknown", 4}}));
    EXPECT_FALSE(dashboard_.isLoading());
    EXPECT_FALSE(dashboard_.lastError());
}

TEST_F(DashboardServiceTest, AFailedPageFailsTheCountWithTheDatabasesError)
{
    add("a", CloudValue(QStringLiteral("4K")), CloudValue(2.39));
    container_->faults().failQueryPage(1, CloudError(CloudError::Code::networkFailure));
    EXPECT_THROW(awaitTask(dashboard_.resolutionTierStats()), CloudError);
    EXPECT_FALSE(dashboard_.isLoading());
}

} // namespace
