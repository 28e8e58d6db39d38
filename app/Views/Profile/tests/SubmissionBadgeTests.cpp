#include "SubmissionBadge.h"

#include <gtest/gtest.h>

namespace {

TEST(SubmissionBadgeTest, eachStatusHasItsLabelAndTheAppearancesColourAndAnUnknownOneReadsAsPending)
{
    // The desktop's yellow, red, green and gray, light then dark.
    const QColor yellow[] = {QColor(255, 204, 0), QColor(255, 214, 10)};
    const QColor red[] = {QColor(255, 59, 48), QColor(255, 69, 58)};
    const QColor green[] = {QColor(40, 205, 65), QColor(50, 215, 75)};
    const QColor gray[] = {QColor(142, 142, 147), QColor(152, 152, 157)};
    const struct {
        const char* raw;
        const char* label;
        const QColor* colors;
    } cases[] = {
        {"pending", "Pending", yellow},   {"rejected", "Rejected", red}, {"approved", "Approved", green},
        {"cancelled", "Cancelled", gray}, {"", "Pending", yellow},       {"archived", "Pending", yellow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SubmissionBadge::label(QString::fromUtf8(c.raw)), QString::fromUtf8(c.label)) << c.raw;
        EXPECT_EQ(SubmissionBadge::color(QString::fromUtf8(c.raw), false), c.colors[0]) << c.raw;
        EXPECT_EQ(SubmissionBadge::color(QString::fromUtf8(c.raw), true), c.colors[1]) << c.raw;
    }
}

TEST(SubmissionBadgeTest, aKnownReasonGivesThreeParagraphsAndAnyOtherNone)
{
    EXPECT_EQ(SubmissionBadge::reasonText("duplicate"),
              "Reason: Duplicate\n\nThe submission is a duplicate of another submission.\n\nThis content is already "
              "available on Vistrel. Please ensure that your submission is unique.");
    EXPECT_EQ(SubmissionBadge::reasonText(""), "");
    EXPECT_EQ(SubmissionBadge::reasonText("The loop has a seam"), "");
}

} // namespace
