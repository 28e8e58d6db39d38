#pragma once

#include "Api.h"
#include "FeedbackUploadAttachment.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What the host hands the feedback manager once at start-up. No field has a default.
struct FeedbackManagerConfig {
    // Yields one attachment, or none; may throw. Callable from any thread.
    using AttachmentProvider = std::function<QCoro::Task<std::optional<FeedbackUploadAttachment>>()>;

    Api api;
    QString productId;
    // An identifier the host imposes; none lets the manager keep or find its own.
    std::optional<QString> userId;
    // The log filter of the log attachment; none means the application's own subsystem.
    std::optional<QString> logPredicate;
    int logHours;
    int maxLogEntries;
    qint64 maxLogAttachmentBytes;
    QList<AttachmentProvider> automaticAttachmentProviders;

    // The main application's board: product "vistrel", the logs of the application, its wallpaper
    // client and its daemon over two hours (800 lines, 2,000,000 bytes), and the host's providers.
    static FeedbackManagerConfig application(Api api, const QList<AttachmentProvider>& providers);
};
