#pragma once

#include "FeedbackUploadAttachment.h"

#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

// One file the user chose for a report: measured when chosen, read only when the report goes.
struct SelectedFeedbackAttachment {
    QUuid id;
    QUrl url;
    QString filename;
    qint64 sizeBytes = 0;
    std::optional<QString> contentType;

    bool operator==(const SelectedFeedbackAttachment&) const = default;

    // The entry for a chosen URL, with links resolved; none for anything but a local regular file.
    static std::optional<SelectedFeedbackAttachment> choose(const QUrl& url);
    // The MIME type of a file name by its extension; none where the extension says nothing.
    static std::optional<QString> contentTypeFor(const QString& filename);

    // Reads the file as it is now, at most `maximumBytes`; throws FeedbackAttachmentError when it
    // cannot be opened or read, is no regular file, or has grown past the limit. Blocks: call it off
    // the main thread.
    FeedbackUploadAttachment read(qint64 maximumBytes) const;
};
