#include "SubmissionStatus.h"

QString toRaw(SubmissionStatus status)
{
    switch (status) {
    case SubmissionStatus::pending:
        return QStringLiteral("pending");
    case SubmissionStatus::rejected:
        return QStringLiteral("rejected");
    case SubmissionStatus::approved:
        return QStringLiteral("approved");
    case SubmissionStatus::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}
