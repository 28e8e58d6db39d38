#include "SubmissionBadge.h"

#include "RejectionReason.h"
#include "SubmissionStatus.h"

namespace {

SubmissionStatus statusOf(const QString& raw)
{
    return fromRaw<SubmissionStatus>(raw).value_or(SubmissionStatus::pending);
}

} // namespace

QString SubmissionBadge::label(const QString& rawStatus)
{
    const QString raw = toRaw(statusOf(rawStatus));
    return raw.left(1).toUpper() + raw.mid(1);
}

QColor SubmissionBadge::color(const QString& rawStatus)
{
    switch (statusOf(rawStatus)) {
    case SubmissionStatus::pending:
        return QColor(0xFF, 0xCC, 0x00);
    case SubmissionStatus::rejected:
        return QColor(0xFF, 0x3B, 0x30);
    case SubmissionStatus::approved:
        return QColor(0x34, 0xC7, 0x59);
    case SubmissionStatus::cancelled:
        return QColor(0x8E, 0x8E, 0x93);
    }
    return QColor(0xFF, 0xCC, 0x00);
}

QString SubmissionBadge::reasonText(const QString& rawReason)
{
    const std::optional<RejectionReason> reason = fromRaw<RejectionReason>(rawReason);
    if (!reason) {
        return {};
    }
    return QStringLiteral("Reason: %1\n\n%2\n\n%3").arg(title(*reason), explanation(*reason), advice(*reason));
}
