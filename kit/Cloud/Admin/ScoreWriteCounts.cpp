#include "ScoreWriteCounts.h"

#include "CloudError.h"

#include <QJsonArray>

void ScoreWriteCounts::add(const ScoreWriteCounts& other)
{
    written += other.written;
    missing += other.missing;
    failed += other.failed;
}

QJsonObject ScoreWriteCounts::toJson() const
{
    return {{"written", written},
            {"missing", QJsonArray::fromStringList(missing)},
            {"failed", QJsonArray::fromStringList(failed)}};
}

void ScoreWriteCounts::throwIfFailed() const
{
    if (failed.isEmpty()) {
        return;
    }
    throw CloudError(CloudError::Code::partialFailure,
                     QStringLiteral("%1 popularity scores were not written: %2")
                         .arg(failed.size())
                         .arg(failed.join(QStringLiteral(", "))));
}
