/*
 * Turns stored status and reason strings into what a badge displays. The label and the colour both
 * go through statusOf, so they agree on any input; the reason text parses its own string and has
 * no fallback value.
 */
#include "SubmissionBadge.h"

#include "RejectionReason.h"
#include "SubmissionStatus.h"
#include "SystemColors.h"

namespace {

SubmissionStatus statusOf(const QString& raw)
{
    return fromRaw<SubmissionStatus>(raw).value_or(SubmissionStatus::pending);
}

} // namespace

QString SubmissionBadge::label(const QString& rawStatus)
{
    // Going through the enum and back keeps unrecognised text off the badge: it comes out as
    // pending's raw form with the first letter raised.
    const QString raw = toRaw(statusOf(rawStatus));
    return raw.left(1).toUpper() + raw.mid(1);
}

QColor SubmissionBadge::color(const QString& rawStatus, bool dark)
{
    const SystemColors colors =
        SystemColors::forAppearance(dark ? Appearance::Name::darkAqua : Appearance::Name::aqua);
    switch (statusOf(rawStatus)) {
    case SubmissionStatus::pending:
        return colors.systemYellow;
    case SubmissionStatus::rejected:
        return colors.systemRed;
    case SubmissionStatus::approved:
        return colors.systemGreen;
    case SubmissionStatus::cancelled:
        return colors.systemGray;
    }
    return colors.systemYellow;
}

QString SubmissionBadge::reasonText(const QString& rawReason)
{
    const std::optional<RejectionReason> reason = fromRaw<RejectionReason>(rawReason);
    if (!reason) {
        return {};
    }
    return QStringLiteral("Reason: %1\n\n%2\n\n%3").arg(title(*reason), explanation(*reason), advice(*reason));
}
