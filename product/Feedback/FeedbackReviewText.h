#pragma once

#include "FeedbackUploadAttachment.h"

#include <QList>
#include <QString>

// What a report's automatic attachments hold, as plain text for the user to read before they go:
// text files whole; of a zip archive its member list and its "wallpaper-diagnostics.json".
class FeedbackReviewText {
public:
    static inline const QString diagnosticsMember = QStringLiteral("wallpaper-diagnostics.json");

    // Blocking (runs the unzip tool): call it off the main thread.
    static QString describe(const QList<FeedbackUploadAttachment>& attachments);
};
