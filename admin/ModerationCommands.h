#pragma once

#include "CancellationToken.h"
#include "CloudKitManager.h"

#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

// The moderation sub-commands of vistrel-admin: "submissions …" and "colors compute". Each returns its
// result object once the service's queues are empty, so nothing queued is lost when the program ends.
class ModerationCommands {
public:
    // A command line the sub-commands refuse before any request.
    struct Refusal {
        QString message;
    };
    struct Result {
        QJsonObject json;
        bool recordsFailed = false; // some IDs named no record or failed
        bool cancelled = false;     // an interrupt stopped the command early; what it wrote stays
    };

    static const char* usage();
    static bool handles(const QString& command);
    // Progress goes to `report`; `token` stops the colour job between batches and approvals between IDs.
    static QCoro::Task<Result> run(CloudKitManager& manager, const QString& command,
                                   const QStringList& arguments, const CancellationToken& token,
                                   const std::function<void(const QString&)>& report);
};
