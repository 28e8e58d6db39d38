#include "SubmissionBadge.h"

#include <gtest/gtest.h>

namespace {

TEST(SubmissionBadgeTest, eachStatusHasItsLabelAndColourAndAnUnknownOneReadsAsPending)
{
    const struct {
        const char* raw;
        const char* label;
        QColor color;
    } cases[] = {
        {"pending", "Pending", QColor(0xFF, 0xCC, 0x00)},   {"rejected", "Rejected", QColor(0xFF, 0x3B, 0x30)},
        {"approved", "Approved", QColor(0x34, 0xC7, 0x59)}, {"cancelled", "Cancelled", QColor(0x8E, 0x8E, 0x93)},
        {"", "Pending", QColor(0xFF, 0xCC, 0x00)},          {"archived", "Pending", QColor(0xFF, 0xCC, 0x00)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SubmissionBadge::label(QString::fromUtf8(c.raw)), QString::fromUtf8(c.label)) << c.raw;
        EXPECT_EQ(SubmissionBadge::color(QString::fromUtf8(c.raw)), c.color) << c.raw;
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
